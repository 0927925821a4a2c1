-- in place of: 058_vinculo_pessoa_sem_inscricao.sql
--
-- The step `058` as it runs on a database that has not taken it yet: the
-- same links undone by the same rule, each document found by look-up and
-- its work table indexed by person before the last statement looks each
-- financial person's link up in it (without the index that statement read
-- the whole table for each linked financial person, and on SQLite the
-- outgoing duplicates were each compared with every receivable: both grew
-- with the square of the documents). The line
-- above makes the schema runner apply this file in the place of `058` on
-- such a database and record both; a database that took `058` records this
-- file without running it, so nothing there changes or runs twice. `058`
-- itself stays as it was, for it may have been applied.
--
-- The rule, as in `058`: the links of financial persons to a fiscal person
-- without a registration (no digit but zeros) that `056` may have made
-- wrongly, documents found by company, number and day. A link to such a
-- person that the financial person's own documents stand under is undone
-- when documents of another financial person stand under it too, or another
-- financial person is linked to it, unless the person bears the financial
-- person's name (whole, cut to fifty characters as the duplicate integration
-- wrote it, or the client's name the fiscal integration took). An unlinked
-- financial person gets a person of its own at its next integration, or
-- its link back from `065` where the documents' values tell.
--
-- The persons without a registration each financial person's documents
-- stand under, found as `056` finds them. A work table of this step alone.
CREATE TABLE VINCULOSEMINSCRICAO (
    CODIGOPESSOAFIN  INTEGER  NOT NULL,
    CODIGOPESSOA     INTEGER  NOT NULL
);

-- The three kinds of documents are read each from its own table, every
-- other row found by its key or by the company and day (CROSS JOIN keeps
-- that order on SQLite, whose planner otherwise read every receivable for
-- each outgoing duplicate; PostgreSQL plans it as an ordinary join). The
-- conditions are those of `058`; the registrations are compared inside a
-- CASE so that PostgreSQL never joins persons by them (every blank
-- registration equals every other: a join on them pairs every person
-- without one with every client without one).
--
-- Suppliers: the incoming duplicates of their payables (company of the
-- payable's office, the document's number, the instalment's posting date).
INSERT INTO VINCULOSEMINSCRICAO (CODIGOPESSOAFIN, CODIGOPESSOA)
SELECT DISTINCT PF.CODIGOPESSOAFIN, D.CODIGOPESSOA
FROM DOVRACONTAPAGAR PG
CROSS JOIN PESSOAFINANCEIRO PF
CROSS JOIN DOVRACONTAPAGARCAB PC
CROSS JOIN ESCRITORIO ES
CROSS JOIN DUPLICATAENT D
CROSS JOIN PESSOA P
WHERE PF.CODIGOPESSOAFIN = PG.CODIGOPESSOAFIN
  AND PC.CODIGOESCRIT = PG.CODIGOESCRIT AND PC.CODIGOPAGARCAB = PG.CODIGOPAGARCAB
  AND ES.CODIGOESCRIT = PG.CODIGOESCRIT
  AND D.CODIGOEMPRESA = ES.CODIGOEMPRESA AND D.ORIGEMDADO = 3 AND D.SERIEDUPLICATAENT IS NULL
  AND D.DATALCTOFIS = PG.DATALANCAMENTOPAG
  AND trim(D.NUMERODUPLICATAENT) = trim(CASE WHEN PC.NUMERONF IS NOT NULL AND PC.NUMERONF <> 0 THEN CAST(PC.NUMERONF AS VARCHAR(25))
                                             WHEN PC.DESCRTIPODOCCAB IS NOT NULL AND trim(PC.DESCRTIPODOCCAB) <> '' THEN substr(PC.DESCRTIPODOCCAB, 1, 25)
                                             ELSE CAST(PG.CODIGOPAGARCAB AS VARCHAR(25)) END)
  AND P.CODIGOPESSOA = D.CODIGOPESSOA
  AND regexp_replace(coalesce(P.INSCRFEDERAL, ''), '[^1-9]', '', 'g') = ''
  AND CASE WHEN regexp_replace(coalesce(P.INSCRFEDERAL, ''), '[^0-9]', '', 'g') = regexp_replace(coalesce(PF.INSCFEDERAL, ''), '[^0-9]', '', 'g')
           THEN 1 ELSE 0 END = 1;

-- Clients: the outgoing postings of their invoices (company of the
-- invoice's office, the invoice's origin key), by the registration of the
-- client's record.
INSERT INTO VINCULOSEMINSCRICAO (CODIGOPESSOAFIN, CODIGOPESSOA)
SELECT DISTINCT PF.CODIGOPESSOAFIN, L.CODIGOPESSOA
FROM SERVICONOTA SN
CROSS JOIN PESSOAFINANCEIRO PF
CROSS JOIN CLIENTE CL
CROSS JOIN ESCRITORIO ES
CROSS JOIN LCTOFISSAI L
CROSS JOIN PESSOA P
WHERE PF.CODIGOPESSOAFIN = SN.CODIGOCLIENTE
  AND CL.CODIGOCLIENTE = SN.CODIGOCLIENTE
  AND ES.CODIGOESCRIT = SN.CODIGOESCRIT
  AND L.CODIGOEMPRESA = ES.CODIGOEMPRESA
  AND L.CHAVEORIGEM = 'FN|' || CAST(SN.CODIGOESCRIT AS VARCHAR(10)) || '|' || SN.SERIENS || '|' || CAST(SN.NUMERONS AS VARCHAR(10)) || '|'
  AND P.CODIGOPESSOA = L.CODIGOPESSOA
  AND regexp_replace(coalesce(P.INSCRFEDERAL, ''), '[^1-9]', '', 'g') = ''
  AND CASE WHEN regexp_replace(coalesce(P.INSCRFEDERAL, ''), '[^0-9]', '', 'g') = regexp_replace(coalesce(CL.INSCRFEDERAL, ''), '[^0-9]', '', 'g')
           THEN 1 ELSE 0 END = 1;

-- Clients: the outgoing duplicates of their receivables (company of the
-- receivable's office, the document's number, the issue date).
INSERT INTO VINCULOSEMINSCRICAO (CODIGOPESSOAFIN, CODIGOPESSOA)
SELECT DISTINCT PF.CODIGOPESSOAFIN, D.CODIGOPESSOA
FROM CONTARECEBER CR
CROSS JOIN PESSOAFINANCEIRO PF
CROSS JOIN ESCRITORIO ES
CROSS JOIN DUPLICATASAI D
CROSS JOIN PESSOA P
WHERE PF.CODIGOPESSOAFIN = CR.CODIGOCLIENTE
  AND ES.CODIGOESCRIT = CR.CODIGOESCRIT
  AND D.CODIGOEMPRESA = ES.CODIGOEMPRESA AND D.ORIGEMDADO = 3
  AND trim(D.NUMERODUPLICATASAI) = trim(CR.NUMERODCTOCR) AND D.DATALCTOFIS = CR.DATAEMISSAOCR
  AND P.CODIGOPESSOA = D.CODIGOPESSOA
  AND regexp_replace(coalesce(P.INSCRFEDERAL, ''), '[^1-9]', '', 'g') = ''
  AND CASE WHEN regexp_replace(coalesce(P.INSCRFEDERAL, ''), '[^0-9]', '', 'g') = regexp_replace(coalesce(PF.INSCFEDERAL, ''), '[^0-9]', '', 'g')
           THEN 1 ELSE 0 END = 1;

-- Each financial person's link is looked up in the work table by person.
CREATE INDEX IXVINCULOSEMINSCRICAO ON VINCULOSEMINSCRICAO (CODIGOPESSOA, CODIGOPESSOAFIN);

-- A link to such a person that the financial person's own documents stand
-- under (a link `056` may have made) when documents of another financial
-- person stand under it too, or another financial person is linked to it,
-- the person not named as the linked one. A link no document of its own
-- accounts for was not made by `056` and is kept.
UPDATE PESSOAFINANCEIRO SET CODIGOPESSOA = NULL
WHERE CODIGOPESSOA IS NOT NULL
  AND EXISTS (SELECT 1 FROM VINCULOSEMINSCRICAO V0
              WHERE V0.CODIGOPESSOA = PESSOAFINANCEIRO.CODIGOPESSOA
                AND V0.CODIGOPESSOAFIN = PESSOAFINANCEIRO.CODIGOPESSOAFIN)
  AND (EXISTS (SELECT 1 FROM VINCULOSEMINSCRICAO V
               WHERE V.CODIGOPESSOA = PESSOAFINANCEIRO.CODIGOPESSOA
                 AND V.CODIGOPESSOAFIN <> PESSOAFINANCEIRO.CODIGOPESSOAFIN)
       OR EXISTS (SELECT 1 FROM PESSOAFINANCEIRO O
                  WHERE O.CODIGOPESSOA = PESSOAFINANCEIRO.CODIGOPESSOA
                    AND O.CODIGOPESSOAFIN <> PESSOAFINANCEIRO.CODIGOPESSOAFIN))
  AND EXISTS (SELECT 1 FROM PESSOA P
              WHERE P.CODIGOPESSOA = PESSOAFINANCEIRO.CODIGOPESSOA
                AND regexp_replace(coalesce(P.INSCRFEDERAL, ''), '[^1-9]', '', 'g') = ''
                AND upper(trim(coalesce(P.NOMEPESSOA, ''))) <> upper(trim(coalesce(PESSOAFINANCEIRO.NOME, '')))
                AND upper(trim(coalesce(P.NOMEPESSOA, ''))) <> upper(trim(substr(coalesce(PESSOAFINANCEIRO.NOME, ''), 1, 50)))
                AND NOT EXISTS (SELECT 1 FROM CLIENTE CL
                                WHERE CL.CODIGOCLIENTE = PESSOAFINANCEIRO.CODIGOPESSOAFIN
                                  AND upper(trim(CL.RAZAOSOCIALCLIENTE)) = upper(trim(coalesce(P.NOMEPESSOA, '')))));

DROP TABLE VINCULOSEMINSCRICAO;
