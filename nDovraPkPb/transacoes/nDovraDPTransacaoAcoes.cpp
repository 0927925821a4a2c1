// The transaction screen's side actions: the documents attached to the
// transaction (stored in the transaction's own save), the titles of an
// integration transaction, and the printed receipt.
#include "nDovraDPTransacao_U.h"
#include "nDovraPkPbFuncoes_U.h"
#include "documentos/nDovraDMDOVRAACERTODOC_U.h"
#include "nDovraRRReciboTransacao_U.h"
#include "pagar/TarvoRRReciboTransacaoPagamento_U.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/nDMContabilizacaoDovra.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "core/nDialogos.h"
#include "core/nTexto.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nSQLDataSet.h"
#include "registration/nFormInterface.h"
#include "campos/DOVRALCTOCTB.h"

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
    const auto sair = [this](TnImpressaoRelatorio& impressao) {
        if (OnImprimirRecibo) OnImprimirRecibo(impressao);
        else impressao.Imprimir(nullptr);
    };
    const QString codigo = QString::number(FTransacao->CodigoTransacao);
    if (PegarProduto() == 2) {
        if (FFinalidadeAcerto != 1 && FFinalidadeAcerto != 2) return;
        TnDovraRRReciboTransacao relatorio(FFinalidadeAcerto);
        const QString data = FormatarData(FTransacao->DataTransacao);
        relatorio.SetParam(QStringLiteral("pCodigoEscrit"), QString::number(FCodigoEscrit));
        relatorio.SetParam(QStringLiteral("pDataInicial"), data);
        relatorio.SetParam(QStringLiteral("pDataFinal"), data);
        relatorio.SetParam(QStringLiteral("pCodigoAcerto"), codigo);
        TnImpressaoRelatorio impressao{relatorio.Nome(), &relatorio,
                                       [&relatorio](const QString& arquivo) { return relatorio.GerarPdf(arquivo); },
                                       [&relatorio](QWidget* pai) { return relatorio.Imprimir(pai); }};
        sair(impressao);
        return;
    }
    // Other editions print the receipt of a payment only.
    if (FFinalidadeAcerto != 2) return;
    TTarvoRRReciboTransacaoPagamento relatorio;
    relatorio.SetParam(QStringLiteral("pCodigoEscrit"), QString::number(FCodigoEscrit));
    relatorio.SetParam(QStringLiteral("pCodigoAcerto"), codigo);
    for (const char* p : {"pCodigoPagarCab", "pCodigoPagar", "pCodigoPagBaixa"}) relatorio.SetParam(QString::fromLatin1(p), QString());
    TnImpressaoRelatorio impressao{TTarvoRRReciboTransacaoPagamento::Nome(), &relatorio,
                                   [&relatorio](const QString& arquivo) { return relatorio.GerarPdf(arquivo); },
                                   [&relatorio](QWidget* pai) { return relatorio.Imprimir(pai); }};
    sair(impressao);
}

// ------------------------------------------------------------ accounting

void TnDovraDPTransacao::AbrirIntegracaoContabil()
{
    if (FTransacao->CodigoTransacao < 1 || !FTransacao->GetPodeContabilizar()) {
        FModoAjusteHistoricos = false;
        return;
    }
    const QString classe = TTransacao::ClasseContabilizacao();
    if (!nClasseRegistrada(classe)) {
        FModoAjusteHistoricos = false;
        nShowMessage(nDovraSRotinaIndisponivel);
        return;
    }
    TnDMContabilizacaoDovra* dm = FTransacao->DMIntegracaoCtb;
    if (!dm) {
        // One module per transaction entity (its identity as the suffix).
        dm = CriarDMComo<TnDMContabilizacaoDovra>(classe, nullptr,
                                                  QString::number(reinterpret_cast<quintptr>(FTransacao)));
        if (!dm) return;
        FTransacao->DMIntegracaoCtb = dm;
        m_integracao = dm;
        if (!dm->npqPowerParam.FindParam(QStringLiteral("pCodigoCabecalho")))
            dm->npqPowerParam.AddParam(QStringLiteral("pCodigoCabecalho"), TnTipoParam::Integer, QStringLiteral("Transação"));
        m_acertoIntegracao = -1;
    }
    dm->FGeraContabilizacao =
        FFinalidadeAcerto == 2 ? gcPagamento : (FFinalidadeAcerto == 3 ? gcMovimentacao : gcRecebimento);
    Decimal total = FTransacao->TotalOrigem();
    if (total < Decimal()) total = -total;
    dm->Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(FCodigoEscrit);
    dm->Param(QStringLiteral("pCodigoCabecalho")).SetAsInteger(FTransacao->CodigoTransacao);
    dm->Param(QStringLiteral("pDataEmissao")).SetAsDate(FTransacao->DataTransacao);
    dm->Param(QStringLiteral("pValor")).SetValue(QVariant::fromValue(total));
    // Reused as it is for the same transaction; read for another one.
    if (m_acertoIntegracao != FTransacao->CodigoTransacao) {
        dm->CarregarContabilizacao();
        m_acertoIntegracao = FTransacao->CodigoTransacao;
    }
    if (!FModoAjusteHistoricos) {
        if (OnMostrarContabilizacao) OnMostrarContabilizacao(*dm);
        else nMostrarFormModal(dm);
        if (!FTransacao->TemAlteracao) FTransacao->TemAlteracao = dm->HouveAlteracoes();
        return;
    }
    struct TFimAjuste {
        bool& modo;
        ~TFimAjuste() { modo = false; }
    } fim{FModoAjusteHistoricos};
    try {
        if (ajustarHistoricos(*dm) && dm->HouveAlteracoes()) {
            // The postings are stored as adjusted (saving the whole
            // transaction again would generate them anew).
            dm->Gravar();
        } else {
            dm->Cancelar();
        }
    } catch (...) {
        dm->Cancelar();
        throw;
    }
}

bool TnDovraDPTransacao::ajustarHistoricos(TnDMContabilizacaoDovra& dm)
{
    const auto regenerar = [&dm] {
        const bool exibir = dm.FExibirExcessao;
        dm.FExibirExcessao = true;
        struct TVolta {
            TnDMContabilizacaoDovra& dm;
            bool exibir;
            ~TVolta() { dm.FExibirExcessao = exibir; }
        } volta{dm, exibir};
        TnTransacaoScope t;
        dm.GerarContabilizacao();
        t.Commit();
        dm.CarregarContabilizacao();
    };
    bool alterou = false;
    if (FAjusteHistoricosReq.RecriarContabilizacao) {
        regenerar();
        alterou = true;
    }
    if (FAjusteHistoricosReq.AjustarHistoricos) {
        TnClientDataSet& ds = *dm.nClientDataSet;
        if (!ds.Active() || ds.IsEmpty()) regenerar();
        const QString texto = FAjusteHistoricosReq.Complemento;
        QString complemento;
        bool achou = false;
        for (ds.First(); !ds.Eof() && !achou; ds.Next()) {
            const QString c = ds.FieldByName(campos::DOVRALCTOCTB::COMPLHIST)->AsString();
            if (c.startsWith(texto)) {
                complemento = c;
                achou = true;
            }
        }
        if (!texto.isEmpty() && !achou) throw EnException(nDovraSFalhaAjustarComplementos);
        if (!texto.isEmpty())
            for (ds.First(); !ds.Eof(); ds.Next()) {
                ds.Edit();
                ds.FieldByName(campos::DOVRALCTOCTB::COMPLHIST)->SetValue(complemento);
                ds.Post();
            }
        alterou = true;
    }
    return alterou;
}

void TnDovraDPTransacao::RecriarContabilizacoes(const TnAjusteHistoricosReq& req)
{
    Executar();
    FAjusteHistoricosReq = req;
    FModoAjusteHistoricos = true;
    AbrirIntegracaoContabil();
}
