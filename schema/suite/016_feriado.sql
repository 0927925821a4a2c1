-- Holiday tables of the suite (the business-day routine moves due dates off
-- weekends and the holidays of the office's establishment's table).
CREATE TABLE FERIADO (
    CODIGOTABFERIADO  SMALLINT     NOT NULL,
    DATAFERIADO       DATE         NOT NULL,
    DESCRFERIADO      VARCHAR(50),
    PRIMARY KEY (CODIGOTABFERIADO, DATAFERIADO)
);

ALTER TABLE ESTAB ADD COLUMN CODIGOTABFERIADO SMALLINT;
