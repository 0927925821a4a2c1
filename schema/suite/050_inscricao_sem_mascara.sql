-- The federal registrations of persons without their mask: a person is looked
-- up by the digits of its registration, whatever the mask it was typed or
-- stored with ("33.333.333/0001-33" and "33333333000133" are one
-- registration). The indexed text is the one the lookups compare
-- (SqlInscricaoSemMascara, suite/cadastros/nDocumentoFederal.h): the column
-- with '.', '-', '/' and blanks taken out.
CREATE INDEX IXPESSOAINSCRSEMMASCARA ON PESSOA (replace(replace(replace(replace(INSCRFEDERAL, '.', ''), '-', ''), '/', ''), ' ', ''), SIGLAESTADO);
CREATE INDEX IXPESSOAFININSCSEMMASCARA ON PESSOAFINANCEIRO (replace(replace(replace(replace(INSCFEDERAL, '.', ''), '-', ''), '/', ''), ' ', ''), SEQUENCIA);
