-- Indexes by which the links of financial persons to the fiscal persons
-- (056, 058) find each person's documents with a look-up instead of reading
-- every document of the company for each person: a payable by its financial
-- person, a receivable by its client, an incoming or outgoing duplicate by
-- its company and posting day, a financial person by its link. The file
-- sorts before 056 so that a database updated from before the link steps has
-- them when those steps run; a database that already took those steps gets
-- them now, and they serve the integrations that look the same rows up.
CREATE INDEX IF NOT EXISTS IXDOVRACONTAPAGARPESSOAFIN ON DOVRACONTAPAGAR (CODIGOPESSOAFIN);
CREATE INDEX IF NOT EXISTS IXCONTARECEBERSOCLIENTE ON CONTARECEBER (CODIGOCLIENTE);
CREATE INDEX IF NOT EXISTS IXDUPLICATAENTLCTO ON DUPLICATAENT (CODIGOEMPRESA, DATALCTOFIS);
CREATE INDEX IF NOT EXISTS IXDUPLICATASAILCTO ON DUPLICATASAI (CODIGOEMPRESA, DATALCTOFIS);
CREATE INDEX IF NOT EXISTS IXPESSOAFINPESSOA ON PESSOAFINANCEIRO (CODIGOPESSOA);
