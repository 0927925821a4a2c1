-- The day a transaction line's change is given back to the client (billing
-- receipts), kept with the line so the line detail shows it again.
ALTER TABLE DOVRAACERTOCX ADD COLUMN DATADEVTROCO DATE;
