-- The link of each financial person to the fiscal person (PESSOAFINANCEIRO.
-- CODIGOPESSOA) for the persons integrated before the integrations kept it:
-- the person their documents already stand under in the fiscal module, so
-- that the next integration finds that person again instead of making a
-- second one (a supplier or client without a registration is found by its
-- link alone). A financial person is linked only when its documents stand
-- under one person, and only to a person with the digits of its
-- registration (none and none alike); one already linked keeps its link.
--
-- Suppliers: the incoming duplicates the duplicate integration wrote of
-- their payables (company of the payable's office, the document's number,
-- the instalment's posting date).
UPDATE PESSOAFINANCEIRO SET CODIGOPESSOA = (
    SELECT min(D.CODIGOPESSOA)
    FROM DOVRACONTAPAGAR PG
    JOIN DOVRACONTAPAGARCAB PC ON PC.CODIGOESCRIT = PG.CODIGOESCRIT AND PC.CODIGOPAGARCAB = PG.CODIGOPAGARCAB
    JOIN ESCRITORIO ES ON ES.CODIGOESCRIT = PG.CODIGOESCRIT
    JOIN DUPLICATAENT D ON D.CODIGOEMPRESA = ES.CODIGOEMPRESA AND D.ORIGEMDADO = 3 AND D.SERIEDUPLICATAENT IS NULL
        AND D.DATALCTOFIS = PG.DATALANCAMENTOPAG
        AND trim(D.NUMERODUPLICATAENT) = trim(CASE WHEN PC.NUMERONF IS NOT NULL AND PC.NUMERONF <> 0 THEN CAST(PC.NUMERONF AS VARCHAR(25))
                                                   WHEN PC.DESCRTIPODOCCAB IS NOT NULL AND trim(PC.DESCRTIPODOCCAB) <> '' THEN substr(PC.DESCRTIPODOCCAB, 1, 25)
                                                   ELSE CAST(PG.CODIGOPAGARCAB AS VARCHAR(25)) END)
    JOIN PESSOA P ON P.CODIGOPESSOA = D.CODIGOPESSOA
        AND regexp_replace(coalesce(P.INSCRFEDERAL, ''), '[^0-9]', '', 'g') = regexp_replace(coalesce(PESSOAFINANCEIRO.INSCFEDERAL, ''), '[^0-9]', '', 'g')
    WHERE PG.CODIGOPESSOAFIN = PESSOAFINANCEIRO.CODIGOPESSOAFIN)
WHERE CODIGOPESSOA IS NULL AND (
    SELECT count(DISTINCT D.CODIGOPESSOA)
    FROM DOVRACONTAPAGAR PG
    JOIN DOVRACONTAPAGARCAB PC ON PC.CODIGOESCRIT = PG.CODIGOESCRIT AND PC.CODIGOPAGARCAB = PG.CODIGOPAGARCAB
    JOIN ESCRITORIO ES ON ES.CODIGOESCRIT = PG.CODIGOESCRIT
    JOIN DUPLICATAENT D ON D.CODIGOEMPRESA = ES.CODIGOEMPRESA AND D.ORIGEMDADO = 3 AND D.SERIEDUPLICATAENT IS NULL
        AND D.DATALCTOFIS = PG.DATALANCAMENTOPAG
        AND trim(D.NUMERODUPLICATAENT) = trim(CASE WHEN PC.NUMERONF IS NOT NULL AND PC.NUMERONF <> 0 THEN CAST(PC.NUMERONF AS VARCHAR(25))
                                                   WHEN PC.DESCRTIPODOCCAB IS NOT NULL AND trim(PC.DESCRTIPODOCCAB) <> '' THEN substr(PC.DESCRTIPODOCCAB, 1, 25)
                                                   ELSE CAST(PG.CODIGOPAGARCAB AS VARCHAR(25)) END)
    JOIN PESSOA P ON P.CODIGOPESSOA = D.CODIGOPESSOA
        AND regexp_replace(coalesce(P.INSCRFEDERAL, ''), '[^0-9]', '', 'g') = regexp_replace(coalesce(PESSOAFINANCEIRO.INSCFEDERAL, ''), '[^0-9]', '', 'g')
    WHERE PG.CODIGOPESSOAFIN = PESSOAFINANCEIRO.CODIGOPESSOAFIN) = 1;

-- Clients: the outgoing postings the fiscal integration wrote of their
-- invoices (company of the invoice's office, the invoice's origin key), by
-- the registration of the client's record.
UPDATE PESSOAFINANCEIRO SET CODIGOPESSOA = (
    SELECT min(L.CODIGOPESSOA)
    FROM SERVICONOTA SN
    JOIN CLIENTE CL ON CL.CODIGOCLIENTE = SN.CODIGOCLIENTE
    JOIN ESCRITORIO ES ON ES.CODIGOESCRIT = SN.CODIGOESCRIT
    JOIN LCTOFISSAI L ON L.CODIGOEMPRESA = ES.CODIGOEMPRESA
        AND L.CHAVEORIGEM = 'FN|' || CAST(SN.CODIGOESCRIT AS VARCHAR(10)) || '|' || SN.SERIENS || '|' || CAST(SN.NUMERONS AS VARCHAR(10)) || '|'
    JOIN PESSOA P ON P.CODIGOPESSOA = L.CODIGOPESSOA
        AND regexp_replace(coalesce(P.INSCRFEDERAL, ''), '[^0-9]', '', 'g') = regexp_replace(coalesce(CL.INSCRFEDERAL, ''), '[^0-9]', '', 'g')
    WHERE SN.CODIGOCLIENTE = PESSOAFINANCEIRO.CODIGOPESSOAFIN)
WHERE CODIGOPESSOA IS NULL AND (
    SELECT count(DISTINCT L.CODIGOPESSOA)
    FROM SERVICONOTA SN
    JOIN CLIENTE CL ON CL.CODIGOCLIENTE = SN.CODIGOCLIENTE
    JOIN ESCRITORIO ES ON ES.CODIGOESCRIT = SN.CODIGOESCRIT
    JOIN LCTOFISSAI L ON L.CODIGOEMPRESA = ES.CODIGOEMPRESA
        AND L.CHAVEORIGEM = 'FN|' || CAST(SN.CODIGOESCRIT AS VARCHAR(10)) || '|' || SN.SERIENS || '|' || CAST(SN.NUMERONS AS VARCHAR(10)) || '|'
    JOIN PESSOA P ON P.CODIGOPESSOA = L.CODIGOPESSOA
        AND regexp_replace(coalesce(P.INSCRFEDERAL, ''), '[^0-9]', '', 'g') = regexp_replace(coalesce(CL.INSCRFEDERAL, ''), '[^0-9]', '', 'g')
    WHERE SN.CODIGOCLIENTE = PESSOAFINANCEIRO.CODIGOPESSOAFIN) = 1;

-- Clients with no such posting: the outgoing duplicates the duplicate
-- integration wrote of their receivables (company of the receivable's
-- office, the document's number, the issue date).
UPDATE PESSOAFINANCEIRO SET CODIGOPESSOA = (
    SELECT min(D.CODIGOPESSOA)
    FROM CONTARECEBER CR
    JOIN ESCRITORIO ES ON ES.CODIGOESCRIT = CR.CODIGOESCRIT
    JOIN DUPLICATASAI D ON D.CODIGOEMPRESA = ES.CODIGOEMPRESA AND D.ORIGEMDADO = 3
        AND trim(D.NUMERODUPLICATASAI) = trim(CR.NUMERODCTOCR) AND D.DATALCTOFIS = CR.DATAEMISSAOCR
    JOIN PESSOA P ON P.CODIGOPESSOA = D.CODIGOPESSOA
        AND regexp_replace(coalesce(P.INSCRFEDERAL, ''), '[^0-9]', '', 'g') = regexp_replace(coalesce(PESSOAFINANCEIRO.INSCFEDERAL, ''), '[^0-9]', '', 'g')
    WHERE CR.CODIGOCLIENTE = PESSOAFINANCEIRO.CODIGOPESSOAFIN)
WHERE CODIGOPESSOA IS NULL AND (
    SELECT count(DISTINCT D.CODIGOPESSOA)
    FROM CONTARECEBER CR
    JOIN ESCRITORIO ES ON ES.CODIGOESCRIT = CR.CODIGOESCRIT
    JOIN DUPLICATASAI D ON D.CODIGOEMPRESA = ES.CODIGOEMPRESA AND D.ORIGEMDADO = 3
        AND trim(D.NUMERODUPLICATASAI) = trim(CR.NUMERODCTOCR) AND D.DATALCTOFIS = CR.DATAEMISSAOCR
    JOIN PESSOA P ON P.CODIGOPESSOA = D.CODIGOPESSOA
        AND regexp_replace(coalesce(P.INSCRFEDERAL, ''), '[^0-9]', '', 'g') = regexp_replace(coalesce(PESSOAFINANCEIRO.INSCFEDERAL, ''), '[^0-9]', '', 'g')
    WHERE CR.CODIGOCLIENTE = PESSOAFINANCEIRO.CODIGOPESSOAFIN) = 1;
