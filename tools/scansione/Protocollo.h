#pragma once
// What pellavantoria-scansione writes on its standard output, read back by the program: a header
// with the frame's parameters, the data in chunks, then the status the scan ended with. Every
// number is a 32-bit integer in the machine's own byte order (both sides run on one machine).
//
//   "PSCN" format last_frame bytes_per_line pixels_per_line lines depth
//   { length (> 0) bytes }*
//   0 status
//
// or, when the search finds no scanner, "PSNO" alone, written as soon as the search ends (SANE
// then takes a moment more to let its backends go).
#include <cstdint>

namespace scansione::protocollo {

inline constexpr char kFirma[4] = {'P', 'S', 'C', 'N'};
inline constexpr char kFirmaNessuno[4] = {'P', 'S', 'N', 'O'};
inline constexpr int kCampiTestata = 6;
// Exit codes of the scanning program.
inline constexpr int kFinito = 0;       // the scan ran (its status says how it ended)
inline constexpr int kNessunoScanner = 1;
inline constexpr int kNonAvviata = 2;

} // namespace scansione::protocollo
