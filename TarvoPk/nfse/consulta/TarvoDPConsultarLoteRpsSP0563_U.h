#pragma once
// The lot query of SP0563: no web service; the return file the municipality
// gives back (a ".txt" of fixed-width lines, CarregarParametros refuses any
// other) is read by TImporterDururNfseSP0563 and its NFS-e written into the
// invoice complements, all or nothing. A line that does not read stops the
// import before anything is written.
#include "nfse/consulta/TarvoDPConsultarLoteRPS_U.h"
#include "larguraFixa/nImporterFile.h"

class TImporterDururNfseSP0563 : public larguraFixa::TImporterFile {
public:
    int FCodigoEscrit = 0;
    TNFSeGeradaArray FNFSeGeradaArray;

protected:
    void IniciarArquivo() override;
    void LerRegistroNfse(const larguraFixa::TnLinhaFixa& ALinha);
};

class TTarvoDPConsultarLoteRpsSP0563 : public TTarvoDPConsultarLoteRPS {
public:
    void Consultar() override;
    TNFSeGeradaArray ImportarArquivoRetorno();
};
