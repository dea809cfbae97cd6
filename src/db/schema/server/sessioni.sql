-- The right of the office's workstations to end a session that holds what one of them waits for
-- and has stopped: run once by whoever manages the server, as its administrator, connected to
-- the archive (README, "Più postazioni"), and again after the archive's owner changed:
--
--     sudo -u postgres psql -v ON_ERROR_STOP=1 -d pellavantoria < pellavantoria-sessioni.sql
--
-- The office is given no right of its own over sessions: only to run this function, which does
-- its checks itself. It belongs to the role pella_sessioni, which nobody logs in as and whose only
-- rights are to see every session's state and to end sessions of roles that are not
-- administrators. The program looks for it while one of its statements has waited for a row past
-- the idle bound (db/PostgresBlocchi.cpp); without it nothing is ended, and a stopped workstation
-- is left to the server's own bounds.

-- Several archives of one server run it, maybe at once: the role is made once, and a change of
-- the roles' catalogue that meets another is tried again.
DO $$
BEGIN
    FOR i IN 1..50 LOOP
        BEGIN
            IF to_regrole('pella_sessioni') IS NULL THEN
                CREATE ROLE pella_sessioni NOLOGIN;
            END IF;
            GRANT pg_signal_backend, pg_read_all_stats TO pella_sessioni;
            RETURN;
        EXCEPTION WHEN duplicate_object OR unique_violation OR internal_error THEN
            PERFORM pg_sleep(0.1);
        END;
    END LOOP;
    RAISE EXCEPTION 'il ruolo pella_sessioni non si è potuto creare';
END $$;

CREATE SCHEMA IF NOT EXISTS pella_sessioni AUTHORIZATION pella_sessioni;

-- Of the sessions that block statement `attesa` of the caller (the server says which), those that
-- look stopped: of a role of the office (the archive's owner or a member of it, never an
-- administrator), in this archive, inside a transaction that wrote, their statement stuck
-- sending rows to a workstation linked through the server's local socket. Over TCP the server
-- ends such a session by itself once its workstation's window stayed shut for the session's TCP
-- user timeout, and leaves alone one that reads slowly; through the local socket nothing tells a
-- stopped workstation from a slow one, so the caller names one only after seeing it so at every
-- look for its idle bound. Each is returned as "pid query start"; those named in `da_chiudere`
-- and still so are ended (chiusa). Nothing is returned for a statement that is not the caller's
-- own, not in this archive, or not waiting for a lock; one row with a null key when it is the
-- caller's but is not waiting at this moment.
CREATE OR REPLACE FUNCTION pella_sessioni.bloccanti_fermi(attesa integer, da_chiudere text[])
RETURNS TABLE (chi text, chiusa boolean)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    ufficio oid;
    io oid;
    b record;
BEGIN
    SELECT d.datdba INTO ufficio FROM pg_catalog.pg_database d WHERE d.datname = pg_catalog.current_database();
    SELECT r.oid INTO io FROM pg_catalog.pg_roles r WHERE r.rolname = session_user;
    IF NOT pg_catalog.pg_has_role(io, ufficio, 'MEMBER') OR NOT EXISTS (
        SELECT 1 FROM pg_catalog.pg_stat_activity a
        WHERE a.pid = attesa AND a.datname = pg_catalog.current_database() AND a.usesysid = io) THEN
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_stat_activity a WHERE a.pid = attesa AND a.wait_event_type = 'Lock') THEN
        chi := NULL;
        chiusa := false;
        RETURN NEXT;
        RETURN;
    END IF;
    FOR b IN
        SELECT a.pid, a.pid::text || ' ' || a.query_start::text AS k
        FROM pg_catalog.pg_stat_activity a JOIN pg_catalog.pg_roles r ON r.oid = a.usesysid
        WHERE a.pid = ANY (pg_catalog.pg_blocking_pids(attesa)) AND a.datname = pg_catalog.current_database()
          AND a.backend_type = 'client backend' AND NOT r.rolsuper
          AND pg_catalog.pg_has_role(a.usesysid, ufficio, 'MEMBER')
          AND a.client_port = -1 AND a.state = 'active' AND a.wait_event = 'ClientWrite'
          AND a.backend_xid IS NOT NULL
    LOOP
        chi := b.k;
        chiusa := false;
        IF b.k = ANY (da_chiudere) THEN
            chiusa := pg_catalog.pg_terminate_backend(b.pid);
        END IF;
        RETURN NEXT;
    END LOOP;
END $$;

ALTER FUNCTION pella_sessioni.bloccanti_fermi(integer, text[]) OWNER TO pella_sessioni;
REVOKE ALL ON FUNCTION pella_sessioni.bloccanti_fermi(integer, text[]) FROM PUBLIC;

-- To the archive's owner, and so to the roles that are its members.
DO $$
DECLARE
    ufficio text := (SELECT d.datdba::regrole::text FROM pg_database d WHERE d.datname = current_database());
BEGIN
    EXECUTE format('GRANT USAGE ON SCHEMA pella_sessioni TO %s', ufficio);
    EXECUTE format('GRANT EXECUTE ON FUNCTION pella_sessioni.bloccanti_fermi(integer, text[]) TO %s', ufficio);
END $$;
