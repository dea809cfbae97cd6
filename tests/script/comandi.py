"""The flags of a compile command from the build's compile_commands.json, for the checks that
compile a file again on their own terms."""
import json
import os
import shlex


def opzioni(parti_comando):
    """The compiler and the flags of a compile command, without its unit, output, dependency files
    and precompiled header (gcc's -include, clang's -Xclang -include-pch and -Xclang -include)."""
    compilatore = parti_comando[0]
    tenute = []
    resto = list(parti_comando[1:])
    while resto:
        p = resto.pop(0)
        if p == "-Xclang" and resto and resto[0] in ("-include", "-include-pch"):
            # The option's own -Xclang and its argument's.
            del resto[:3]
            continue
        if p == "-Xclang" and resto and resto[0] == "-emit-pch":
            # The command making the precompiled header itself.
            del resto[:1]
            continue
        if p in ("-o", "-MF", "-MT", "-MQ", "-include", "-x"):
            del resto[:1]
            continue
        if p in ("-c", "-MD", "-MMD", "-fpch-preprocess", "-fpch-instantiate-templates", "-Winvalid-pch") or p.endswith((".cpp", ".cxx", ".cc")):
            continue
        tenute.append(p)
    return compilatore, tenute


def senza_cartelle(build, cartella):
    """The compiler and flags of the build's first command compiling a file of `cartella`
    ("/src/widgets/"), without its -I folders: what files planted elsewhere compile with (Qt's
    folders are -isystem)."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        voci = json.load(f)
    voce = next(v for v in voci if cartella in v["file"] and "-emit-pch" not in v.get("command", ""))
    compilatore, flag = opzioni(shlex.split(voce["command"]) if "command" in voce else voce["arguments"])
    tenute = []
    salta = False
    for p in flag:
        if salta:
            salta = False
        elif p == "-I":
            salta = True
        elif not p.startswith("-I"):
            tenute.append(p)
    return compilatore, tenute
