-- The Simples Nacional data an office declares in its NFS-e lots: whether
-- they go into the lot, the gross revenue and the annex of the last
-- assessment. The activity start date is the one of the office's
-- establishment (ESTAB.DATAINICIOATIV).
CREATE TABLE ESCRITORIOSIMPLESNACIONAL (
    CODIGOESCRIT      SMALLINT       NOT NULL,
    INCLUIRNFSE       CHAR(1)        DEFAULT '0' NOT NULL,
    RECEITABRUTA      NUMERIC(18,2),
    ANEXOENQSIMPLES   VARCHAR(5),
    PRIMARY KEY (CODIGOESCRIT)
);
