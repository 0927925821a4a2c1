-- Who holds each run lock of a PostgreSQL database (an advisory lock of a
-- session): the key of the lock, the server process of the session that
-- took it, the desktop (its machine's name), the user there and since when.
-- A row is read only while the server still holds the lock for that
-- process; the next holder of the key writes over it.
CREATE TABLE TRAVAEXECUCAO (
    CHAVE         BIGINT         NOT NULL,
    PROCESSO      INTEGER        NOT NULL,
    DESKTOP       VARCHAR(100),
    NOMEUSUARIO   VARCHAR(100),
    DESDE         TIMESTAMP,
    PRIMARY KEY (CHAVE)
);
