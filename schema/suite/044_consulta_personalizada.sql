-- Queries the users configure over the registrations, each saved under an
-- action type (the process class that runs it): its name, the menu category
-- it is listed under and its definition (registrations, fields and filters,
-- as JSON).
CREATE TABLE CONSULTAPERSONALIZADA (
    CODIGOCONSULTA  INTEGER         NOT NULL,
    TIPOACAO        SMALLINT        NOT NULL,
    NOME            VARCHAR(100)    NOT NULL,
    CATEGORIA       VARCHAR(200),
    DEFINICAO       VARCHAR(32000)  NOT NULL,
    PRIMARY KEY (CODIGOCONSULTA)
);
