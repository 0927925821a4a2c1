-- State of the conversion of the old financial tables that a resumed run
-- needs: the office the user gave each bank account of the cash accounts,
-- and the bank account of each office that a cash account became. Both are
-- written by the step that learns them, in that step's transaction.

CREATE TABLE CONVERSAOCONTAESCRIT (
    CODIGOBANCO    INTEGER      NOT NULL,
    NUMEROAGENCIA  INTEGER      NOT NULL,
    NUMEROCONTA    VARCHAR(20)  NOT NULL,
    DIGITOCONTA    VARCHAR(2)   NOT NULL,
    CODIGOESCRIT   INTEGER      NOT NULL,
    PRIMARY KEY (CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA, DIGITOCONTA)
);

CREATE TABLE CONVERSAOCONTABANCCX (
    CODIGOCAIXACONTA  INTEGER  NOT NULL,
    CODIGOESCRIT      INTEGER  NOT NULL,
    CODIGOCONTABANC   INTEGER  NOT NULL,
    PRIMARY KEY (CODIGOCAIXACONTA, CODIGOESCRIT)
);
