-- Remark of a client's write-off, beside its write-off date; the contracts
-- offered to a client take both.
ALTER TABLE CLIENTE ADD COLUMN OBSERVBAIXACLIENTE VARCHAR(50);
