#pragma once
// The Florianópolis emission requests of NFS-e system 18: no lot is built
// and nothing is sent. Every invoice of the range with items and a
// complement becomes one "InfRequisicao" (unsigned: the prefix "dsig" is
// only declared), written in UTF-8 to "Requisicao_<lot>_<time stamp>.xml",
// each file under a lot number of its own from pLote on; the office keeps
// the number of the last file.
//
// A problem in any request (taker data, CFPS, two requests of the run with
// the same Identificacao) writes no file of the run ("Nenhuma requisição
// gerada.") and leaves the office's lot number alone; an AEDF of the wrong
// length ends the run at once.
//
// Service lines are grouped by CNAE identifier, the lowest first; lines
// whose municipal code has no CNAE part (identifier 0) form a group of
// their own like any other identifier.
#include "nfse/rps/TarvoGeradorMonolitico_U.h"

class TTarvoDPGerarArqRPSSC0088 : public TTarvoGeradorMonolitico {
public:
    // The chain's lines grouped by CNAE identifier: each group keeps the
    // codes of its first line, its description joins " <description>R$
    // <value>" of its lines with "| ", its quantity is their sum and its
    // unit value their quantity-weighted average. Fewer than two lines come
    // back unchanged.
    TnItemDiscriminacaoArray GerarItensDiscriminacao() override;
    QString MontarDescrVencimentoObs() override;
    // The office's AEDF (AEDFESCRIT, else the "AEDF" of its NFS-e
    // configuration), 6 or 7 characters; else raises SnSoftplanAedf.
    QString PegarAEDF();
    // The contract's CFPS; a missing or non-numeric one is a problem of the
    // RPS and gives 0.
    qint64 PegarCFPS();

    QStringList FXMLRequisicoesArray;   // the text of each request, in build order
    QStringList FNomesArquivosGerados;  // the files written, in the same order

protected:
    void CriarDocumento() override;
    bool NotaEntraNoLote() override;
    void GerarRps() override;
    void GravarLote() override;
    bool AvancaLoteAposArquivo() const override { return false; }
    bool GravaLoteSemArquivo() const override { return false; }
    QString MsgNadaGravado() const override { return QStringLiteral("Nenhuma requisição gerada."); }
    void InformarArquivoGravado() override;

private:
    // "Identificacao" of each request of the run, to refuse a repeated one.
    QSet<QString> FIdentificacoes;
};
