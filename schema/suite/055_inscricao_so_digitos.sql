-- The federal registrations of persons by their digits alone: every
-- character other than 0 to 9 is out of the indexed text ("529.982.247,25",
-- "52998224725_" and a registration with a tab after it are one), the text
-- the lookups compare (SqlInscricaoSemMascara, suite/cadastros/nDocumentoFederal.h).
-- SQLite has regexp_replace from the program's connection.
DROP INDEX IXPESSOAINSCRSEMMASCARA;
DROP INDEX IXPESSOAFININSCSEMMASCARA;
CREATE INDEX IXPESSOAINSCRDIGITOS ON PESSOA (regexp_replace(INSCRFEDERAL, '[^0-9]', '', 'g'), SIGLAESTADO);
CREATE INDEX IXPESSOAFININSCDIGITOS ON PESSOAFINANCEIRO (regexp_replace(INSCFEDERAL, '[^0-9]', '', 'g'), SEQUENCIA);
