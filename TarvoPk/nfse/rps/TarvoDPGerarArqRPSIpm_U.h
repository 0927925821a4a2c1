#pragma once
// The RPS of NFS-e systems 4 and 5 (IPM), issued through the provider's
// desktop client: one "nfse" document per invoice written to the destination
// folder as "IPM_NF_<series>-<number>_ENVIO_<time stamp>.xml" (UTF-8, as it
// declares), each copied into the client's input folder as
// "<lot>-<series>-<number>.xml"; after one wait the client's answers
// "s_<lot>-<series>-<number>.xml" are read, the issued NFS-e written on the
// invoices' complements and the lot recorded with the protocol "sp".
//
// Municipalities that differ from the rest are rows of a table (Municipio):
// whether each nfse starts with its rps block, and whether the document is
// signed (the element then carries id="nota", no RPS number and a deduction
// of "0" in every item).
//
// Amounts, rates and dates are written the Brazilian way ("30,00",
// "dd/MM/yyyy") whatever the machine's locale.
#include "nfse/rps/TarvoGeradorMonolitico_U.h"
#include "nfse/rps/TarvoXMLRPSIPM_U.h"

class TTarvoDPGerarArqRPSIpm : public TTarvoGeradorMonolitico {
public:
    struct TMunicipio {
        int CodigoRais = 0;
        bool ComRps = false;      // each nfse starts with its rps block
        bool Assinado = false;    // id="nota", no number, signed, deduction "0"
    };
    static TMunicipio Municipio(int ACodigoRais);

    struct TIpmRPS {
        QString Numero;
        QString Arquivo;
        bool RetornoJaProcessado = false;
    };
    using TIpmRPSArray = QList<TIpmRPS>;

    // The exchange with the desktop client (the files of the run).
    void GerarNFSe(const TIpmRPSArray& AIpmRPSArray);

    // "0,00": two decimals, a comma, no thousands separator.
    static QString FormatarValorIpm(const Decimal& AValor);

    TIpmRPSArray FIpmRps;
    TnXmlNoTipado FDocumento;
    // The one wait (Esperar) between handing the files over and reading the answers.
    static constexpr int kEsperaMs = 5000;

protected:
    void CarregarParametros() override;
    void VerificarPrestador() override;
    void CriarDocumento() override;
    bool NotaEntraNoLote() override { return NotaComItensOuProblema(); }
    void GerarRps() override;
    void ConcluirDocumento() override {}
    void GravarLote() override;
    void InformarArquivoGravado() override {}
    bool AvancaLoteAposArquivo() const override { return false; }
    void Transmitir() override { GerarNFSe(FIpmRps); }

private:
    void gerarListas(const TnXmlNoTipado& AItens, const Decimal& ATotal, const Decimal& ABonificacao,
                     const Decimal& AIssRetido, const Decimal& AAliquotaExcecao, const QString& ACodigoMunicipal,
                     bool AComComplemento);
    void lerRetorno(const TIpmRPS& ARps, const QString& AArquivo);
    TMunicipio FMunicipio;
    QString FCertificado;
};
