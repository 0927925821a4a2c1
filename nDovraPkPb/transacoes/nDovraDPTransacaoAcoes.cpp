// The transaction screen's side actions: the documents attached to the
// transaction (stored in the transaction's own save), the titles of an
// integration transaction, and the printed receipt.
#include "nDovraDPTransacao_U.h"
#include "nDovraPkPbFuncoes_U.h"
#include "documentos/nDovraDMDOVRAACERTODOC_U.h"
#include "pagar/TarvoRRReciboTransacaoPagamento_U.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nSQLDataSet.h"
#include "registration/nFormInterface.h"

void TnDovraDPTransacao::descartarDocumentos()
{
    if (!m_documentos) return;
    TnDataModule* d = m_documentos;
    m_documentos = nullptr;
    if (auto* docs = dynamic_cast<TnDovraDMDOVRAACERTODOC*>(d)) {
        try {
            docs->Cancelar();
        } catch (...) {
        }
    }
    DestruirDMDefinitivo(d);
}

void TnDovraDPTransacao::Documentos()
{
    const int codigo = FTransacao->CodigoTransacao;
    if (!m_documentos) {
        m_documentos = CriarDMNovo(QStringLiteral("TnDovraDMDOVRAACERTODOC"));
        if (!m_documentos) {
            nShowMessage(nDovraSRotinaIndisponivel);
            return;
        }
    }
    auto* docs = dynamic_cast<TnDovraDMDOVRAACERTODOC*>(m_documentos);
    if (!docs) return;
    // A new transaction's documents are held under code 0 until it is saved.
    if (!docs->nClientDataSet->Active() || docs->CodigoAcerto() != codigo || docs->CodigoEscrit() != FCodigoEscrit)
        docs->Transacao(FCodigoEscrit, codigo);
    if (OnMostrarDocumentos) OnMostrarDocumentos(*docs);
    else nMostrarFormModal(docs);
    if (!FTransacao->TemAlteracao) FTransacao->TemAlteracao = docs->HouveAlteracoes();
    botoesAlterados();
}

std::function<void(TTransacao&)> TnDovraDPTransacao::gravacaoDocumentos()
{
    auto* docs = dynamic_cast<TnDovraDMDOVRAACERTODOC*>(m_documentos);
    if (!docs || !docs->HouveAlteracoes()) return {};
    return [docs](TTransacao& t) { docs->GravarComCodigo(t.CodigoTransacao); };
}

void TnDovraDPTransacao::TitulosIntegracao()
{
    if (!Botao(QStringLiteral("btnTitulosIntegracao"))->Visible) return;
    switch (FTransacao->TipoAcerto) {
    case 5: AbrirTituloLocacao(); break;
    case 6: AbrirTituloVenda(); break;
    case 8: AbrirTituloIncorporacao(); break;
    case 7:
        if (PegarTemRegistro(QStringLiteral("DOVRAACERTOCXFINSERVICONOTA"),
                             TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOACERTO = ?"),
                                        {FTransacao->CodigoEscrit, FTransacao->CodigoTransacao})))
            AbrirTituloFatNF();
        else
            AbrirTituloFatCR();
        break;
    default: break;
    }
}

void TnDovraDPTransacao::ImprimirRecibo()
{
    if (!Botao(QStringLiteral("btnImprimirRecibo"))->Visible) return;
    if (PegarProduto() != 0 || FFinalidadeAcerto != 2) {
        // The receipts of the other editions are not built.
        nShowMessage(nDovraSRotinaIndisponivel);
        return;
    }
    TTarvoRRReciboTransacaoPagamento relatorio;
    relatorio.SetParam(QStringLiteral("pCodigoEscrit"), QString::number(FCodigoEscrit));
    relatorio.SetParam(QStringLiteral("pCodigoAcerto"), QString::number(FTransacao->CodigoTransacao));
    for (const char* p : {"pCodigoPagarCab", "pCodigoPagar", "pCodigoPagBaixa"}) relatorio.SetParam(QString::fromLatin1(p), QString());
    relatorio.Imprimir(nullptr);
}
