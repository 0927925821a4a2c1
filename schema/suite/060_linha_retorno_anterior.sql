-- The receipts that returns read before the bank lines were kept
-- (ORIGEMDADO 3, the return's) and that have no line: what can be told of
-- the line is kept (the cash account credited, the receivable's our-number,
-- the fee), the rest left empty (layout, occurrence, payment date, amount
-- paid, place in the file). A reading takes such a receipt for a line of its
-- file by the document, date and value, as before; a receipt entered by hand
-- has no line and is never taken for one.
INSERT INTO LINHARETORNO (CODIGOESCRIT, NUMERODCTOCR, SEQCR, CODIGOCAIXACONTA, NOSSONUMERO, VALORTARIFA)
SELECT R.CODIGOESCRIT, R.NUMERODCTOCR, R.SEQCR, R.CODIGOCAIXACONTA, C.NOSSONUMERO, R.VALORTARIFA
FROM CONTARECEBIDA R
LEFT JOIN CONTARECEBER C ON C.CODIGOESCRIT = R.CODIGOESCRIT AND C.NUMERODCTOCR = R.NUMERODCTOCR
WHERE R.ORIGEMDADO = 3 AND NOT EXISTS (
    SELECT 1 FROM LINHARETORNO L
    WHERE L.CODIGOESCRIT = R.CODIGOESCRIT AND L.NUMERODCTOCR = R.NUMERODCTOCR AND L.SEQCR = R.SEQCR);
