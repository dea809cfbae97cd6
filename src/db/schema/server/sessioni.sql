-- The right of the office's workstations to end a session that holds a row one of them waits for
-- and has stopped: run once by whoever manages the server, as its administrator, connected to
-- the archive (README, "Più postazioni"), and again after the archive's owner changed:
--
--     sudo -u postgres psql -v ON_ERROR_STOP=1 -d pellavantoria < pellavantoria-sessioni.sql
--
-- The office is given no right of its own over sessions: only to run this function, which does
-- its checks itself on what the server itself has seen. It belongs to the role pella_sessioni,
-- which nobody logs in as and whose only rights are to see every session's state and to end
-- sessions of roles that are not administrators. The program calls it while one of its statements
-- waits for a row (db/PostgresBlocchi.cpp); without it nothing is ended, and a stopped workstation
-- is left to the server's own bounds.
--
-- The archive's owner may create functions and operators in the database (in `public`, in a schema
-- of its own) and its password is on every workstation: nothing here may reach them while an
-- administrator runs it. Names are resolved in pg_catalog alone (its own objects qualified besides),
-- and the schema is checked to be pella_sessioni's alone before anything is built in it.
SET search_path = pg_catalog, pg_temp;

-- Several archives of one server run it, maybe at once: the role is made once, and a change of
-- the roles' catalogue that meets another is tried again.
DO $$
BEGIN
    FOR i IN 1..50 LOOP
        BEGIN
            IF pg_catalog.to_regrole('pella_sessioni') IS NULL THEN
                CREATE ROLE pella_sessioni NOLOGIN;
            END IF;
            GRANT pg_signal_backend, pg_read_all_stats TO pella_sessioni;
            RETURN;
        EXCEPTION WHEN duplicate_object OR unique_violation OR internal_error THEN
            PERFORM pg_catalog.pg_sleep(0.1);
        END;
    END LOOP;
    RAISE EXCEPTION 'il ruolo pella_sessioni non si è potuto creare';
END $$;

-- A schema pella_sessioni made by someone else (the archive's owner may create schemas) is not
-- built on: whoever owns it, or anything in it, could change what the function runs.
DO $$
DECLARE
    spazio oid := pg_catalog.to_regnamespace('pella_sessioni');
    ruolo oid := pg_catalog.to_regrole('pella_sessioni');
    estranei text;
BEGIN
    IF spazio IS NULL THEN
        RETURN;
    END IF;
    IF (SELECT n.nspowner FROM pg_catalog.pg_namespace n WHERE n.oid = spazio) <> ruolo THEN
        RAISE EXCEPTION 'lo schema pella_sessioni esiste già ma non appartiene al ruolo pella_sessioni: '
            'non è stato creato da questo script. Controllare che cosa contiene, eliminarlo '
            '(DROP SCHEMA pella_sessioni CASCADE) ed eseguire di nuovo lo script';
    END IF;
    SELECT pg_catalog.string_agg(o.nome, ', ') INTO estranei FROM (
        SELECT c.relname::text AS nome FROM pg_catalog.pg_class c WHERE c.relnamespace = spazio AND c.relowner <> ruolo
        UNION ALL SELECT p.proname::text FROM pg_catalog.pg_proc p WHERE p.pronamespace = spazio AND p.proowner <> ruolo
        UNION ALL SELECT t.typname::text FROM pg_catalog.pg_type t WHERE t.typnamespace = spazio AND t.typowner <> ruolo
        UNION ALL SELECT o.oprname::text FROM pg_catalog.pg_operator o WHERE o.oprnamespace = spazio AND o.oprowner <> ruolo
        UNION ALL SELECT c.collname::text FROM pg_catalog.pg_collation c WHERE c.collnamespace = spazio AND c.collowner <> ruolo
        UNION ALL SELECT c.conname::text FROM pg_catalog.pg_conversion c WHERE c.connamespace = spazio AND c.conowner <> ruolo
        UNION ALL SELECT f.opfname::text FROM pg_catalog.pg_opfamily f WHERE f.opfnamespace = spazio AND f.opfowner <> ruolo
        UNION ALL SELECT c.opcname::text FROM pg_catalog.pg_opclass c WHERE c.opcnamespace = spazio AND c.opcowner <> ruolo
        UNION ALL SELECT s.stxname::text FROM pg_catalog.pg_statistic_ext s WHERE s.stxnamespace = spazio AND s.stxowner <> ruolo
        UNION ALL SELECT c.cfgname::text FROM pg_catalog.pg_ts_config c WHERE c.cfgnamespace = spazio AND c.cfgowner <> ruolo
        UNION ALL SELECT d.dictname::text FROM pg_catalog.pg_ts_dict d WHERE d.dictnamespace = spazio AND d.dictowner <> ruolo
        UNION ALL SELECT p.prsname::text FROM pg_catalog.pg_ts_parser p WHERE p.prsnamespace = spazio
        UNION ALL SELECT t.tmplname::text FROM pg_catalog.pg_ts_template t WHERE t.tmplnamespace = spazio
        UNION ALL SELECT e.extname::text FROM pg_catalog.pg_extension e WHERE e.extnamespace = spazio) o;
    IF estranei IS NOT NULL THEN
        RAISE EXCEPTION 'lo schema pella_sessioni contiene oggetti che non appartengono al ruolo pella_sessioni (%): '
            'non sono stati creati da questo script. Controllare che cosa sono, eliminare lo schema '
            '(DROP SCHEMA pella_sessioni CASCADE) ed eseguire di nuovo lo script', estranei;
    END IF;
END $$;

CREATE SCHEMA IF NOT EXISTS pella_sessioni AUTHORIZATION pella_sessioni;
REVOKE ALL ON SCHEMA pella_sessioni FROM PUBLIC;

-- The server's idle bound for a stopped session, the administrator's alone to change (the
-- office's role has no right to this table):
--     UPDATE pella_sessioni.impostazioni SET limite_ms = 20000;
-- Run again, the script keeps what was set.
CREATE TABLE IF NOT EXISTS pella_sessioni.impostazioni (
    unica boolean PRIMARY KEY DEFAULT true CHECK (unica),
    limite_ms integer NOT NULL CHECK (limite_ms > 0)
);
INSERT INTO pella_sessioni.impostazioni (unica, limite_ms) VALUES (true, 10000) ON CONFLICT (unica) DO NOTHING;

-- What the server has seen between the function's calls: each session seen stopped, the
-- statement it was seen stopped in (its backend, transaction and statement by their starts),
-- since when and when last. A row not seen again within a few seconds is stale and goes.
CREATE TABLE IF NOT EXISTS pella_sessioni.ferme (
    pid integer PRIMARY KEY,
    backend_start timestamptz NOT NULL,
    xact_start timestamptz NOT NULL,
    query_start timestamptz NOT NULL,
    dal timestamptz NOT NULL,
    ultima timestamptz NOT NULL
);
ALTER TABLE pella_sessioni.impostazioni OWNER TO pella_sessioni;
ALTER TABLE pella_sessioni.ferme OWNER TO pella_sessioni;
REVOKE ALL ON pella_sessioni.impostazioni, pella_sessioni.ferme FROM PUBLIC;

-- The version that ended whatever the caller named: gone.
DROP FUNCTION IF EXISTS pella_sessioni.bloccanti_fermi(integer, text[]);

-- Of the sessions that block statement `attesa` (the server says which), those that look stopped,
-- each returned with how long the server has seen it so (ms) and whether it was ended now. The
-- statement must be of the caller's own login role, in this archive, and wait for a row (a
-- transaction's or a tuple's lock, never a table's: a LOCK TABLE says nothing of what another
-- holds); else nothing is returned or recorded. A session looks stopped when it is of a role of
-- the office (the archive's owner or a member of it, never an administrator), in this archive,
-- inside a transaction that wrote, its statement stuck sending rows to a workstation linked
-- through the server's local socket. Over TCP the server ends such a session by itself once its
-- workstation's window stayed shut for the session's TCP user timeout, and leaves alone one that
-- reads slowly; through the local socket nothing tells a stopped workstation from a slow one, so
-- one is ended only when the server has seen it so, in the same statement of the same
-- transaction, at every call for the idle bound of pella_sessioni.impostazioni, no two sightings
-- more than a few seconds apart (the program calls every second): what the program would end,
-- however often an office's login calls it by hand.
CREATE OR REPLACE FUNCTION pella_sessioni.bloccanti_fermi(attesa integer)
RETURNS TABLE (pid integer, ferma_ms bigint, chiusa boolean)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    archivio oid;
    ufficio oid;
    io oid;
    limite interval;
    -- Two sightings further apart than this are not one stop seen at every call.
    salto constant interval := interval '3 seconds';
    adesso timestamptz;
    b record;
    dal timestamptz;
BEGIN
    SELECT d.oid, d.datdba INTO archivio, ufficio FROM pg_catalog.pg_database d WHERE d.datname = pg_catalog.current_database();
    SELECT r.oid INTO io FROM pg_catalog.pg_roles r WHERE r.rolname = session_user;
    IF NOT pg_catalog.pg_has_role(io, ufficio, 'MEMBER') OR NOT EXISTS (
        SELECT 1 FROM pg_catalog.pg_stat_activity a
        WHERE a.pid = attesa AND a.datid = archivio AND a.usesysid = io AND a.backend_type = 'client backend'
          AND a.wait_event_type = 'Lock' AND a.wait_event IN ('transactionid', 'tuple')) THEN
        RETURN;
    END IF;
    SELECT pg_catalog.make_interval(secs => i.limite_ms / 1000.0) INTO limite FROM pella_sessioni.impostazioni i;
    IF limite IS NULL THEN
        limite := interval '10 seconds';
    END IF;
    -- One call at a time: two at once would both judge and write the same sightings.
    LOCK TABLE pella_sessioni.ferme IN EXCLUSIVE MODE;
    adesso := pg_catalog.clock_timestamp();
    DELETE FROM pella_sessioni.ferme f WHERE f.ultima < adesso - salto;
    FOR b IN
        SELECT a.pid, a.backend_start, a.xact_start, a.query_start,
               a.backend_type = 'client backend' AND NOT r.rolsuper AND pg_catalog.pg_has_role(a.usesysid, ufficio, 'MEMBER')
               AND a.client_port = -1 AND a.state = 'active' AND a.wait_event_type = 'Client' AND a.wait_event = 'ClientWrite'
               AND a.backend_xid IS NOT NULL AND a.xact_start IS NOT NULL AND a.query_start IS NOT NULL AS ferma
        FROM pg_catalog.pg_stat_activity a JOIN pg_catalog.pg_roles r ON r.oid = a.usesysid
        WHERE a.pid = ANY (pg_catalog.pg_blocking_pids(attesa)) AND a.datid = archivio
    LOOP
        IF NOT b.ferma THEN
            -- Seen going: whatever was seen of it before no longer counts.
            DELETE FROM pella_sessioni.ferme f WHERE f.pid = b.pid;
            CONTINUE;
        END IF;
        INSERT INTO pella_sessioni.ferme AS f (pid, backend_start, xact_start, query_start, dal, ultima)
        VALUES (b.pid, b.backend_start, b.xact_start, b.query_start, adesso, adesso)
        ON CONFLICT ON CONSTRAINT ferme_pkey DO UPDATE SET
            dal = CASE WHEN f.backend_start = EXCLUDED.backend_start AND f.xact_start = EXCLUDED.xact_start
                            AND f.query_start = EXCLUDED.query_start THEN f.dal ELSE EXCLUDED.dal END,
            backend_start = EXCLUDED.backend_start, xact_start = EXCLUDED.xact_start,
            query_start = EXCLUDED.query_start, ultima = EXCLUDED.ultima
        RETURNING f.dal INTO dal;
        pid := b.pid;
        ferma_ms := pg_catalog.floor(pg_catalog.date_part('epoch', adesso - dal) * 1000)::bigint;
        chiusa := false;
        IF adesso - dal >= limite THEN
            chiusa := pg_catalog.pg_terminate_backend(b.pid);
            IF chiusa THEN
                DELETE FROM pella_sessioni.ferme f WHERE f.pid = b.pid;
            END IF;
        END IF;
        RETURN NEXT;
    END LOOP;
END $$;

ALTER FUNCTION pella_sessioni.bloccanti_fermi(integer) OWNER TO pella_sessioni;
REVOKE ALL ON FUNCTION pella_sessioni.bloccanti_fermi(integer) FROM PUBLIC;

-- To the archive's owner, and so to the roles that are its members; to nobody else, a former owner
-- included.
DO $$
DECLARE
    ufficio text := (SELECT r.rolname FROM pg_catalog.pg_database d JOIN pg_catalog.pg_roles r ON r.oid = d.datdba
                     WHERE d.datname = pg_catalog.current_database());
    altro text;
BEGIN
    FOR altro IN
        SELECT r.rolname FROM pg_catalog.pg_namespace n, pg_catalog.aclexplode(n.nspacl) a
            JOIN pg_catalog.pg_roles r ON r.oid = a.grantee
        WHERE n.nspname = 'pella_sessioni' AND a.grantee <> n.nspowner
        UNION
        SELECT r.rolname FROM pg_catalog.pg_proc p, pg_catalog.aclexplode(p.proacl) a
            JOIN pg_catalog.pg_roles r ON r.oid = a.grantee
        WHERE p.oid = 'pella_sessioni.bloccanti_fermi(integer)'::pg_catalog.regprocedure AND a.grantee <> p.proowner
    LOOP
        EXECUTE pg_catalog.format('REVOKE ALL ON SCHEMA pella_sessioni FROM %I', altro);
        EXECUTE pg_catalog.format('REVOKE ALL ON FUNCTION pella_sessioni.bloccanti_fermi(integer) FROM %I', altro);
    END LOOP;
    EXECUTE pg_catalog.format('GRANT USAGE ON SCHEMA pella_sessioni TO %I', ufficio);
    EXECUTE pg_catalog.format('GRANT EXECUTE ON FUNCTION pella_sessioni.bloccanti_fermi(integer) TO %I', ufficio);
END $$;
