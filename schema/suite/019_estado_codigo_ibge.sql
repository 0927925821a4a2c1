-- The IBGE code of a state (two digits: 42 for Santa Catarina), which the
-- RPS of some municipalities carry for the provider's state.
ALTER TABLE ESTADO ADD COLUMN CODIGOIBGE SMALLINT;
