-- The link of each financial person to the fiscal person (PESSOAFINANCEIRO.
-- CODIGOPESSOA) for the persons integrated before the integrations kept it:
-- the person their documents already stand under in the fiscal module, so
-- that the next integration finds that person again instead of making a
-- second one (a supplier or client without a registration is found by its
-- link alone). A financial person is linked only when its documents stand
-- under one person, and only to a person with the digits of its
-- registration (none and none alike); one already linked keeps its link.
-- A person without a registration that documents of two financial persons
-- stand under (documents of one number and day, or one person the earlier
-- version gave to every supplier without a registration) tells nothing of
-- whose it is: it becomes the link of neither, so that no financial person
-- takes another's person; each gets a person of its own at the next
-- integration.
--
-- The persons each financial person's documents stand under, by where they
-- are found (FONTE); COMPARTILHADA marks a person without a registration
-- that documents of another financial person stand under too. A work table
-- of this step alone.
CREATE TABLE VINCULOPESSOADOCUMENTO (
    FONTE            SMALLINT  NOT NULL,
    CODIGOPESSOAFIN  INTEGER   NOT NULL,
    CODIGOPESSOA     INTEGER   NOT NULL,
    COMPARTILHADA    SMALLINT  DEFAULT 0 NOT NULL
);

-- Suppliers: the incoming duplicates the duplicate integration wrote of
-- their payables (company of the payable's office, the document's number,
-- the instalment's posting date).
INSERT INTO VINCULOPESSOADOCUMENTO (FONTE, CODIGOPESSOAFIN, CODIGOPESSOA)
SELECT DISTINCT 1, PF.CODIGOPESSOAFIN, D.CODIGOPESSOA
FROM PESSOAFINANCEIRO PF
JOIN DOVRACONTAPAGAR PG ON PG.CODIGOPESSOAFIN = PF.CODIGOPESSOAFIN
JOIN DOVRACONTAPAGARCAB PC ON PC.CODIGOESCRIT = PG.CODIGOESCRIT AND PC.CODIGOPAGARCAB = PG.CODIGOPAGARCAB
JOIN ESCRITORIO ES ON ES.CODIGOESCRIT = PG.CODIGOESCRIT
JOIN DUPLICATAENT D ON D.CODIGOEMPRESA = ES.CODIGOEMPRESA AND D.ORIGEMDADO = 3 AND D.SERIEDUPLICATAENT IS NULL
    AND D.DATALCTOFIS = PG.DATALANCAMENTOPAG
    AND trim(D.NUMERODUPLICATAENT) = trim(CASE WHEN PC.NUMERONF IS NOT NULL AND PC.NUMERONF <> 0 THEN CAST(PC.NUMERONF AS VARCHAR(25))
                                               WHEN PC.DESCRTIPODOCCAB IS NOT NULL AND trim(PC.DESCRTIPODOCCAB) <> '' THEN substr(PC.DESCRTIPODOCCAB, 1, 25)
                                               ELSE CAST(PG.CODIGOPAGARCAB AS VARCHAR(25)) END)
JOIN PESSOA P ON P.CODIGOPESSOA = D.CODIGOPESSOA
    AND regexp_replace(coalesce(P.INSCRFEDERAL, ''), '[^0-9]', '', 'g') = regexp_replace(coalesce(PF.INSCFEDERAL, ''), '[^0-9]', '', 'g');

-- Clients: the outgoing postings the fiscal integration wrote of their
-- invoices (company of the invoice's office, the invoice's origin key), by
-- the registration of the client's record.
INSERT INTO VINCULOPESSOADOCUMENTO (FONTE, CODIGOPESSOAFIN, CODIGOPESSOA)
SELECT DISTINCT 2, PF.CODIGOPESSOAFIN, L.CODIGOPESSOA
FROM PESSOAFINANCEIRO PF
JOIN SERVICONOTA SN ON SN.CODIGOCLIENTE = PF.CODIGOPESSOAFIN
JOIN CLIENTE CL ON CL.CODIGOCLIENTE = SN.CODIGOCLIENTE
JOIN ESCRITORIO ES ON ES.CODIGOESCRIT = SN.CODIGOESCRIT
JOIN LCTOFISSAI L ON L.CODIGOEMPRESA = ES.CODIGOEMPRESA
    AND L.CHAVEORIGEM = 'FN|' || CAST(SN.CODIGOESCRIT AS VARCHAR(10)) || '|' || SN.SERIENS || '|' || CAST(SN.NUMERONS AS VARCHAR(10)) || '|'
JOIN PESSOA P ON P.CODIGOPESSOA = L.CODIGOPESSOA
    AND regexp_replace(coalesce(P.INSCRFEDERAL, ''), '[^0-9]', '', 'g') = regexp_replace(coalesce(CL.INSCRFEDERAL, ''), '[^0-9]', '', 'g');

-- Clients with no such posting: the outgoing duplicates the duplicate
-- integration wrote of their receivables (company of the receivable's
-- office, the document's number, the issue date).
INSERT INTO VINCULOPESSOADOCUMENTO (FONTE, CODIGOPESSOAFIN, CODIGOPESSOA)
SELECT DISTINCT 3, PF.CODIGOPESSOAFIN, D.CODIGOPESSOA
FROM PESSOAFINANCEIRO PF
JOIN CONTARECEBER CR ON CR.CODIGOCLIENTE = PF.CODIGOPESSOAFIN
JOIN ESCRITORIO ES ON ES.CODIGOESCRIT = CR.CODIGOESCRIT
JOIN DUPLICATASAI D ON D.CODIGOEMPRESA = ES.CODIGOEMPRESA AND D.ORIGEMDADO = 3
    AND trim(D.NUMERODUPLICATASAI) = trim(CR.NUMERODCTOCR) AND D.DATALCTOFIS = CR.DATAEMISSAOCR
JOIN PESSOA P ON P.CODIGOPESSOA = D.CODIGOPESSOA
    AND regexp_replace(coalesce(P.INSCRFEDERAL, ''), '[^0-9]', '', 'g') = regexp_replace(coalesce(PF.INSCFEDERAL, ''), '[^0-9]', '', 'g');

-- A person without a registration (no digit but zeros) found for two
-- financial persons, by any of the three.
UPDATE VINCULOPESSOADOCUMENTO SET COMPARTILHADA = 1
WHERE EXISTS (SELECT 1 FROM PESSOA P
              WHERE P.CODIGOPESSOA = VINCULOPESSOADOCUMENTO.CODIGOPESSOA
                AND regexp_replace(coalesce(P.INSCRFEDERAL, ''), '[^1-9]', '', 'g') = '')
  AND EXISTS (SELECT 1 FROM VINCULOPESSOADOCUMENTO V2
              WHERE V2.CODIGOPESSOA = VINCULOPESSOADOCUMENTO.CODIGOPESSOA
                AND V2.CODIGOPESSOAFIN <> VINCULOPESSOADOCUMENTO.CODIGOPESSOAFIN);

-- The links, in the order above: a financial person still unlinked whose
-- documents of that kind stand under one person, not a shared one.
UPDATE PESSOAFINANCEIRO SET CODIGOPESSOA = (
    SELECT min(V.CODIGOPESSOA) FROM VINCULOPESSOADOCUMENTO V
    WHERE V.FONTE = 1 AND V.CODIGOPESSOAFIN = PESSOAFINANCEIRO.CODIGOPESSOAFIN)
WHERE CODIGOPESSOA IS NULL
  AND (SELECT count(*) FROM VINCULOPESSOADOCUMENTO V
       WHERE V.FONTE = 1 AND V.CODIGOPESSOAFIN = PESSOAFINANCEIRO.CODIGOPESSOAFIN AND V.COMPARTILHADA = 0) = 1
  AND NOT EXISTS (SELECT 1 FROM VINCULOPESSOADOCUMENTO V
                  WHERE V.FONTE = 1 AND V.CODIGOPESSOAFIN = PESSOAFINANCEIRO.CODIGOPESSOAFIN AND V.COMPARTILHADA = 1);

UPDATE PESSOAFINANCEIRO SET CODIGOPESSOA = (
    SELECT min(V.CODIGOPESSOA) FROM VINCULOPESSOADOCUMENTO V
    WHERE V.FONTE = 2 AND V.CODIGOPESSOAFIN = PESSOAFINANCEIRO.CODIGOPESSOAFIN)
WHERE CODIGOPESSOA IS NULL
  AND (SELECT count(*) FROM VINCULOPESSOADOCUMENTO V
       WHERE V.FONTE = 2 AND V.CODIGOPESSOAFIN = PESSOAFINANCEIRO.CODIGOPESSOAFIN AND V.COMPARTILHADA = 0) = 1
  AND NOT EXISTS (SELECT 1 FROM VINCULOPESSOADOCUMENTO V
                  WHERE V.FONTE = 2 AND V.CODIGOPESSOAFIN = PESSOAFINANCEIRO.CODIGOPESSOAFIN AND V.COMPARTILHADA = 1);

UPDATE PESSOAFINANCEIRO SET CODIGOPESSOA = (
    SELECT min(V.CODIGOPESSOA) FROM VINCULOPESSOADOCUMENTO V
    WHERE V.FONTE = 3 AND V.CODIGOPESSOAFIN = PESSOAFINANCEIRO.CODIGOPESSOAFIN)
WHERE CODIGOPESSOA IS NULL
  AND (SELECT count(*) FROM VINCULOPESSOADOCUMENTO V
       WHERE V.FONTE = 3 AND V.CODIGOPESSOAFIN = PESSOAFINANCEIRO.CODIGOPESSOAFIN AND V.COMPARTILHADA = 0) = 1
  AND NOT EXISTS (SELECT 1 FROM VINCULOPESSOADOCUMENTO V
                  WHERE V.FONTE = 3 AND V.CODIGOPESSOAFIN = PESSOAFINANCEIRO.CODIGOPESSOAFIN AND V.COMPARTILHADA = 1);

DROP TABLE VINCULOPESSOADOCUMENTO;
