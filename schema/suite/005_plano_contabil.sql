-- Chart of accounts of the accounting module (read only here): the
-- accounting tables of the financial module name one of its accounts
-- (CONTACTB) and refuse a synthetic one (TIPOCONTA 1 synthetic, 2 analytic).
CREATE TABLE IF NOT EXISTS PLANOESPEC (
    CONTACTB      BIGINT        NOT NULL,
    TIPOCONTA     SMALLINT      NOT NULL,
    CLASSIFCONTA  VARCHAR(60),
    DESCRCONTA    VARCHAR(100)  NOT NULL,
    PRIMARY KEY (CONTACTB)
);
