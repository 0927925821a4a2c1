-- The A1 certificate (PKCS#12 file) an office signs and sends its NFS-e
-- with, when its NFS-e system is not one whose configuration (CFGNFSE) names
-- the certificate. The password is stored enciphered (never in the clear).
CREATE TABLE CERTIFICADOESCRIT (
    CODIGOESCRIT        SMALLINT NOT NULL,
    ARQUIVOCERTIFICADO  VARCHAR(255),
    SENHACERTIFICADO    VARCHAR(200),
    PRIMARY KEY (CODIGOESCRIT)
);
