-- The accounting module's side of the postings: the configuration of each
-- company's chart (group masks and the group under which the accounts of
-- persons are created), the chart kept per company with the accounts of
-- persons, and the postings integrated from the other modules.

CREATE TABLE CFGPLANOESPEC (
    CODIGOEMPRESA    SMALLINT     NOT NULL,
    -- the synthetic account (CONTACTB) under which person accounts are created
    CODIGOGRUPESSOA  BIGINT,
    MASCGRUPO1       VARCHAR(30),
    MASCGRUPO2       VARCHAR(30),
    MASCGRUPO3       VARCHAR(30),
    MASCGRUPO4       VARCHAR(30),
    MASCGRUPO5       VARCHAR(30),
    MASCGRUPO6       VARCHAR(30),
    MASCGRUPO7       VARCHAR(30),
    MASCGRUPO8       VARCHAR(30),
    MASCGRUPO9       VARCHAR(30),
    PRIMARY KEY (CODIGOEMPRESA)
);

-- The chart becomes one per company (rows kept so far go to company 0), with
-- the balance nature of each account and, for an account of a person, the
-- person and its kind ('C' client, 'F' supplier).
CREATE TABLE PLANOESPEC_NOVO (
    CODIGOEMPRESA  SMALLINT      DEFAULT 0 NOT NULL,
    CONTACTB       BIGINT        NOT NULL,
    TIPOCONTA      SMALLINT      NOT NULL,
    CLASSIFCONTA   VARCHAR(60),
    DESCRCONTA     VARCHAR(100)  NOT NULL,
    NATURSALDO     SMALLINT,
    CODIGOCONTAPAI BIGINT,
    CODIGOPESSOA   INTEGER,
    TIPOPESSOA     CHAR(1),
    PRIMARY KEY (CODIGOEMPRESA, CONTACTB)
);

INSERT INTO PLANOESPEC_NOVO (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA)
    SELECT 0, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA FROM PLANOESPEC;

DROP TABLE PLANOESPEC;

ALTER TABLE PLANOESPEC_NOVO RENAME TO PLANOESPEC;

CREATE INDEX IXPLANOESPECCONTA ON PLANOESPEC (CONTACTB);
CREATE UNIQUE INDEX IXPLANOESPECPESSOA ON PLANOESPEC (CODIGOEMPRESA, CODIGOPESSOA, TIPOPESSOA);

-- Postings integrated into the accounting module. CODIGOORIGLCTOCTB names
-- the module that generated them ('FN' the financial module) and CHAVEORIGEM
-- the generation (the first day of its period as text), so that a second
-- integration of the same period finds and replaces them.
CREATE TABLE LCTOCTB (
    CODIGOEMPRESA      SMALLINT       NOT NULL,
    CHAVELCTOCTB       INTEGER        NOT NULL,
    CODIGOESTAB        SMALLINT       NOT NULL,
    DATALCTOCTB        DATE           NOT NULL,
    CONTACTBDEB        BIGINT,
    CONTACTBCRED       BIGINT,
    VALORLCTOCTB       NUMERIC(18,2)  NOT NULL,
    CODIGOHISTCTB      SMALLINT,
    COMPLHIST          VARCHAR(300),
    INSCRFEDERAL       VARCHAR(18),
    CODIGOORIGLCTOCTB  VARCHAR(2)     NOT NULL,
    CHAVEORIGEM        VARCHAR(30)    NOT NULL,
    PRIMARY KEY (CODIGOEMPRESA, CHAVELCTOCTB)
);

CREATE INDEX IXLCTOCTBORIGEM ON LCTOCTB (CODIGOORIGLCTOCTB, CHAVEORIGEM, CODIGOEMPRESA, CODIGOESTAB);
