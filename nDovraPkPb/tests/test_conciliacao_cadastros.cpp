// Configuration of the bank reconciliation: the complement's field rules and
// the type-2 refusal from both sides, the cash link's history check; the
// fetch of unregistered statement descriptions (listing, choosing, saving all
// or nothing); earlier cash entries marked reconciled.
#include "nTestes.h"
#include "conciliacao/nDovraDMDOVRACBCOMPLEMENTOCX_U.h"
#include "conciliacao/nDovraDPBuscarDadosCadastraisExtrato_U.h"
#include "conciliacao/nDovraDPConciliarLctoCtbAnterior_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nField.h"
#include "registration/nAction.h"
#include "registration/nDMClientDataSet.h"
#include "transacoes/ConciliacaoBancaria.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/nDovraPkPbFuncoes_U.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QToolBar>

extern "C" const char* nPacote_nDovraPkPb();

namespace {

class ConciliacaoCadastroTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        Inserir("DOVRACONTA", {{"CODIGOCONTA", 30}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "30"}, {"DESCRCONTA", "Tarifas"}, {"NATURSALDO", 1}});
        Inserir("DOVRACONTA", {{"CODIGOCONTA", 3}, {"TIPOCONTA", 1}, {"CLASSIFCONTA", "3"}, {"DESCRCONTA", "Despesas"}, {"NATURSALDO", 1}});
        Inserir("DOVRAHISTORICO", {{"CODIGOHISTCTB", 5}, {"DESCRHISTCTB", "Tarifa"}});
        Inserir("DOVRAHISTORICO", {{"CODIGOHISTCTB", 6}, {"DESCRHISTCTB", "Depósito"}});
    }
    void TearDown() override
    {
        TnConciliacaoBancaria::Destruir();
        TnTesteBanco::TearDown();
    }
    static TnDMClientDataSet* Dm(TnDMGuard& g) { return dynamic_cast<TnDMClientDataSet*>(g.get()); }
};

TEST_F(ConciliacaoCadastroTeste, RegrasDosCamposDoComplemento)
{
    TnDMGuard g(CriarDMNovo(QStringLiteral("TnDovraDMDOVRACBCOMPLEMENTO")));
    auto* dm = Dm(g);
    ASSERT_NE(dm, nullptr);
    dm->nClientDataSet->Open();
    dm->nClientDataSet->Append();
    EXPECT_EQ(dm->Campo("TIPOCHEQUE")->AsString(), QStringLiteral("1"));
    dm->Campo("CODIGOCOMPLEMENTO")->SetValue(9);
    dm->Campo("TIPOCONCILIACAO")->SetValue(2);
    for (const char* n : {"CODIGOHISTCTB", "CODIGOCONTACPART"}) {
        EXPECT_TRUE(dm->Campo(n)->Required) << n;
        EXPECT_TRUE(dm->Campo(n)->Enabled()) << n;
    }
    EXPECT_TRUE(dm->Campo("COMPLHISTCTB")->Enabled());
    dm->Campo("CODIGOHISTCTB")->SetValue(5);
    dm->Campo("COMPLHISTCTB")->SetValue("Tarifa [NUMDOC]");
    dm->Campo("CODIGOCONTACPART")->SetValue(30);
    dm->Campo("TIPOCHEQUE")->SetValue("1");
    EXPECT_TRUE(dm->Campo("STATUSCHEQUE")->Required);
    dm->Campo("STATUSCHEQUE")->SetValue(3);
    dm->Campo("TIPOCHEQUE")->SetValue("0");
    EXPECT_TRUE(dm->Campo("STATUSCHEQUE")->IsNull());
    EXPECT_FALSE(dm->Campo("STATUSCHEQUE")->Required);
    EXPECT_FALSE(dm->Campo("STATUSCHEQUE")->Enabled());
    dm->Campo("TIPOCONCILIACAO")->SetValue(1);
    for (const char* n : {"CODIGOHISTCTB", "COMPLHISTCTB", "CODIGOCONTACPART"}) {
        EXPECT_TRUE(dm->Campo(n)->IsNull()) << n;
        EXPECT_FALSE(dm->Campo(n)->Enabled()) << n;
        EXPECT_FALSE(dm->Campo(n)->Required) << n;
    }
    // A synthetic counterpart account is refused.
    dm->Campo("TIPOCONCILIACAO")->SetValue(2);
    dm->Campo("CODIGOHISTCTB")->SetValue(5);
    dm->Campo("CODIGOCONTACPART")->SetValue(3);
    EXPECT_EQ(MensagemDe([&] { dm->nClientDataSet->Post(); }), TDovraMensagens::ContaAnalitica());
}

TEST_F(ConciliacaoCadastroTeste, Tipo2SemLigacaoCaixaDosDoisLadosEHistoricoConfigurado)
{
    Inserir("DOVRACBCOMPLEMENTO", {{"CODIGOCOMPLEMENTO", 1}, {"TIPOCONCILIACAO", 1}, {"TIPOCHEQUE", "0"}});
    Inserir("DOVRACBCOMPLEMENTO", {{"CODIGOCOMPLEMENTO", 2}, {"TIPOCONCILIACAO", 2}, {"CODIGOHISTCTB", 5},
                                   {"CODIGOCONTACPART", 30}, {"TIPOCHEQUE", "0"}});
    TnDMGuard gcx(CriarDMNovo(QStringLiteral("TnDovraDMDOVRACBCOMPLEMENTOCX")));
    auto* cx = Dm(gcx);
    ASSERT_NE(cx, nullptr);
    cx->nClientDataSet->Open();
    const auto ligar = [&](int complemento, int historico) {
        return MensagemDe([&] {
            cx->nClientDataSet->Append();
            cx->Campo("CODIGOCOMPLEMENTO")->SetValue(complemento);
            cx->Campo("CODIGOHISTCTB")->SetValue(historico);
            cx->nClientDataSet->Post();
            ASSERT_EQ(cx->nClientDataSet->ApplyUpdates(0), 0);
        });
    };
    const QString naoConfigurado = TnDovraDMDOVRACBCOMPLEMENTOCX::MsgHistoricoNaoConfigurado();
    EXPECT_EQ(naoConfigurado, QStringLiteral("Histórico não está configurado para conciliação.\r\n"
                                             "Acesse o menu: Cadastros \\ Conciliação Bancária / Históricos para Conciliação Bancária"));
    EXPECT_EQ(ligar(1, 6), naoConfigurado);
    cx->nClientDataSet->Cancel();
    Inserir("DOVRACBDEFINICAO", {{"CODIGOHISTCTB", 6}});
    EXPECT_EQ(ligar(2, 6), TDovraMensagens::TipoLancamentoNaoPossuiCaixa());
    EXPECT_TRUE(cx->Campo("CODIGOHISTCTB")->IsNull());
    cx->nClientDataSet->Cancel();
    EXPECT_EQ(ligar(1, 6), QStringLiteral("<nada foi lançado>"));
    EXPECT_EQ(Contar("DOVRACBCOMPLEMENTOCX"), 1);

    // The complement with a cash link refuses to become type 2.
    TnDMGuard gc(CriarDMNovo(QStringLiteral("TnDovraDMDOVRACBCOMPLEMENTO")));
    auto* c = Dm(gc);
    c->nClientDataSet->Open();
    ASSERT_TRUE(c->nClientDataSet->Locate("CODIGOCOMPLEMENTO", {1}));
    c->nClientDataSet->Edit();
    c->Campo("TIPOCONCILIACAO")->SetValue(2);
    c->Campo("CODIGOHISTCTB")->SetValue(5);
    c->Campo("CODIGOCONTACPART")->SetValue(30);
    EXPECT_EQ(MensagemDe([&] { c->nClientDataSet->Post(); }), TDovraMensagens::TipoLancamentoNaoDevePossuirItensCaixa());
}

TEST_F(ConciliacaoCadastroTeste, MenusDasDescricoesComplementosEHistoricos)
{
    struct Caso { const char* classe; const char* caption; int indice; bool menu; };
    const Caso casos[] = {
        {"TnDovraDMDOVRACBEXTRATO", "Descrições Bancárias para Conciliação", 30, true},
        {"TnDovraDCDOVRACBEXTRATO", "Descrições Bancárias para Conciliação", 10, false},
        {"TnDovraDMDOVRACBCOMPLEMENTO", "Ligações Caixa/Extrato para Conciliação", 40, true},
        {"TnDovraDCDOVRACBCOMPLEMENTO", "Ligações Caixa/Extrato para Conciliação", 40, false},
        {"TnDovraDMDOVRACBCOMPLEMENTOCX", "Ligação Caixa", 30, false},
        {"TnDovraDCDOVRACBCOMPLEMENTOCX", "Ligação Caixa", 10, false},
        {"TnDovraDMDOVRACBCOMPLEMENTOEX", "Ligação Extrato", 30, false},
        {"TnDovraDCDOVRACBCOMPLEMENTOEX", "Ligação Extrato", 10, false},
        {"TnDovraDMDovraCbDefinicao", "Históricos para Conciliação Bancária", 50, true},
    };
    for (const Caso& k : casos) {
        TnDMGuard g(CriarDMNovo(QString::fromLatin1(k.classe)));
        auto* dm = Dm(g);
        ASSERT_NE(dm, nullptr) << k.classe;
        for (int modulo : {7, 51}) {
            TnActionList lista;
            dm->GerarPrincAction(lista, {}, {modulo});
            ASSERT_EQ(lista.Count(), 1) << k.classe;
            const TnAction* a = lista.Actions().front().get();
            EXPECT_EQ(a->Caption, QString::fromUtf8(k.caption)) << k.classe;
            EXPECT_EQ(a->Category, QStringLiteral("01 Cadastros\\50 Conciliação Bancária")) << k.classe;
            EXPECT_EQ(a->Index, k.indice) << k.classe;
            EXPECT_EQ(a->CriarMenu, k.menu) << k.classe;
        }
        TnActionList nenhuma;
        dm->GerarPrincAction(nenhuma, {}, {5});
        EXPECT_EQ(nenhuma.Count(), 0) << k.classe;
    }
}

TEST_F(ConciliacaoCadastroTeste, DescricoesAbremABuscaNoExtratoPeloBotao)
{
    TnDMGuard g(CriarDMNovo(QStringLiteral("TnDovraDMDOVRACBEXTRATO")));
    auto* dm = Dm(g);
    ASSERT_NE(dm, nullptr);
    std::unique_ptr<QDialog> d(CriarForm(dm));
    ASSERT_NE(d, nullptr);
    auto* botao = d->findChild<QAction*>(QStringLiteral("tbBuscarDadosCadastraisnoExtratoBancário"));
    ASSERT_NE(botao, nullptr);
    EXPECT_EQ(botao->shortcut(), QKeySequence(QStringLiteral("F6")));
    QStringList abertos;
    const auto anterior = SetMostrarDialogoTransacao([&](TnDMPowerParam& p, int largura, int altura, const std::function<void()>&) {
        abertos << QStringLiteral("%1 %2x%3").arg(p.ClassName()).arg(largura).arg(altura);
    });
    botao->trigger();
    SetMostrarDialogoTransacao(anterior);
    EXPECT_EQ(abertos, QStringList{"TnDovraDPBuscarDadosCadastraisExtrato 800x500"});
    d.reset();
}

// ------------------------------------------------------------ fetch of descriptions

QString ExtratoOfxCadastro(const QString& nome, const QStringList& memos)
{
    QByteArray t = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nCHARSET:1252\r\n\r\n<OFX>\r\n<BANKACCTFROM>\r\n<BANKID>341\r\n"
                   "<ACCTID>1\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n";
    int n = 0;
    for (const QString& m : memos)
        t += QStringLiteral("<STMTTRN>\r\n<DTPOSTED>20240305\r\n<TRNAMT>-1.00\r\n<FITID>%1\r\n<MEMO>%2\r\n</STMTTRN>\r\n")
                 .arg(++n)
                 .arg(m)
                 .toLatin1();
    t += "</BANKTRANLIST>\r\n</OFX>\r\n";
    const QString caminho = QDir(PastaTemporariaTestes()).filePath(nome);
    QFile f(caminho);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(t);
    return caminho;
}

class BuscarDescricoesTeste : public ConciliacaoCadastroTeste {
protected:
    void SetUp() override
    {
        ConciliacaoCadastroTeste::SetUp();
        m_g = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TnDovraDPBuscarDadosCadastraisExtrato")));
        m_p = dynamic_cast<TnDovraDPBuscarDadosCadastraisExtrato*>(m_g->get());
        ASSERT_NE(m_p, nullptr);
        m_p->DepoisConfigurar(nullptr);
        m_p->Param("pCodigoEscrit").SetValue(1);
        m_p->Param("pTipoArquivo").SetValue(2);
    }
    void TearDown() override
    {
        m_g.reset();
        ConciliacaoCadastroTeste::TearDown();
    }
    QStringList Listadas()
    {
        QStringList l;
        for (m_p->CdsImportacao.First(); !m_p->CdsImportacao.Eof(); m_p->CdsImportacao.Next())
            l << QStringLiteral("%1 %2").arg(m_p->CdsImportacao.FieldByName("Selecionar")->AsInteger())
                     .arg(m_p->CdsImportacao.FieldByName("Descricao")->AsString());
        return l;
    }
    std::unique_ptr<TnDMGuard> m_g;
    TnDovraDPBuscarDadosCadastraisExtrato* m_p = nullptr;
};

TEST_F(BuscarDescricoesTeste, TresNovasUmaEmCincoLinhasSalvasEDepoisNadaListado)
{
    Inserir("DOVRACBEXTRATO", {{"CODIGOEXTRATO", 1}, {"DESCREXTRATO", "PIX RECEBIDO"}});
    Inserir("DOVRACBEXTRATO", {{"CODIGOEXTRATO", 2}, {"DESCREXTRATO", "TED;DOC"}});
    const QString arq = ExtratoOfxCadastro("desc.ofx", {"TARIFA", "PIX RECEBIDO", "TARIFA", "TED", "TARIFA", "TARIFA",
                                                       "CHEQUE COMPENSADO", "TARIFA", ""});
    m_p->Param("pCaminhoArq").SetValue(arq);
    ASSERT_TRUE(m_p->ExecutarProcesso());
    // "TED" stands apart from the stored "TED;DOC"; a line without description gives no row.
    EXPECT_EQ(Listadas(), (QStringList{"1 TARIFA", "1 TED", "1 CHEQUE COMPENSADO"}));
    EXPECT_TRUE(m_p->BtnSalvarHabilitado());
    EXPECT_EQ(MensagemDe([&] { m_p->CdsImportacao.Append(); }), TnDovraDPBuscarDadosCadastraisExtrato::MsgInsercaoProibida());
    m_p->CdsImportacao.Cancel();

    // Editing a description into a registered one is refused.
    ASSERT_TRUE(m_p->CdsImportacao.Locate("Descricao", {"TED"}));
    m_p->CdsImportacao.Edit();
    m_p->CdsImportacao.FieldByName("Descricao")->SetValue("PIX RECEBIDO");
    EXPECT_EQ(MensagemDe([&] { m_p->CdsImportacao.Post(); }), TDovraMensagens::DescricaoBancariaJaExiste());
    m_p->CdsImportacao.Cancel();

    // The one left out is not saved.
    m_p->Alternar();
    m_p->Salvar();
    EXPECT_EQ(m_p->MsgTree().Textos(ntMsgConfirmacao), QStringList{TnDovraDPBuscarDadosCadastraisExtrato::MsgSalvas()});
    EXPECT_EQ(Listadas(), QStringList{"0 TED"});
    EXPECT_EQ(Contar("DOVRACBEXTRATO"), 4);
    EXPECT_EQ(Contar("DOVRACBEXTRATO", "DESCREXTRATO = ?", {"TARIFA"}), 1);
    m_p->Alternar();
    m_p->Salvar();
    ASSERT_TRUE(m_p->ExecutarProcesso());
    EXPECT_TRUE(Listadas().isEmpty());
    EXPECT_FALSE(m_p->BtnSalvarHabilitado());
}

TEST_F(BuscarDescricoesTeste, DescricaoAcimaDe70RecusadaAntesDeSalvarNadaGravado)
{
    const QString longa = QString(71, QLatin1Char('X'));
    m_p->Param("pCaminhoArq").SetValue(ExtratoOfxCadastro("longa.ofx", {"TARIFA", longa}));
    ASSERT_TRUE(m_p->ExecutarProcesso());
    ASSERT_EQ(m_p->CdsImportacao.RecordCount(), 2);
    m_p->Salvar();
    ASSERT_EQ(m_p->MsgTree().Textos(ntMsgErro).size(), 1);
    EXPECT_TRUE(m_p->MsgTree().Textos(ntMsgErro).first().contains(longa));
    EXPECT_EQ(Contar("DOVRACBEXTRATO"), 0);
    EXPECT_EQ(m_p->CdsImportacao.RecordCount(), 2);
    // Without it, the rest is saved.
    ASSERT_TRUE(m_p->CdsImportacao.Locate("Descricao", {longa}));
    m_p->Alternar();
    m_p->Salvar();
    EXPECT_EQ(Contar("DOVRACBEXTRATO"), 1);
}

TEST_F(BuscarDescricoesTeste, BotoesDoFormularioSeguemOsMarcados)
{
    m_p->Param("pCaminhoArq").SetValue(ExtratoOfxCadastro("botoes.ofx", {"TARIFA", "TED"}));
    std::unique_ptr<QDialog> d(CriarForm(m_p));
    auto* f = qobject_cast<TnFrmPowerParam*>(d.get());
    ASSERT_NE(f, nullptr);
    QAction *inverter = nullptr, *salvar = nullptr;
    for (QAction* a : f->ToolBar()->actions()) {
        if (a->text() == QStringLiteral("Inverter Seleção")) inverter = a;
        if (a->text() == QStringLiteral("Salvar")) salvar = a;
    }
    ASSERT_TRUE(inverter && salvar);
    EXPECT_EQ(inverter->shortcut(), QKeySequence(QStringLiteral("F6")));
    EXPECT_EQ(salvar->shortcut(), QKeySequence(QStringLiteral("F4")));
    EXPECT_FALSE(salvar->isEnabled());
    ASSERT_TRUE(m_p->ExecutarProcesso());
    EXPECT_TRUE(salvar->isEnabled());
    inverter->trigger();
    EXPECT_FALSE(salvar->isEnabled());
    EXPECT_EQ(Listadas(), (QStringList{"0 TARIFA", "0 TED"}));
    d.reset();
}

// ------------------------------------------------------------ earlier entries

class LctoAnteriorTeste : public ConciliacaoCadastroTeste {
protected:
    void Caixa(int codigo, QDate data, int conta, int mov, int conciliado = 0)
    {
        Inserir("DOVRACAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOCAIXA", codigo}, {"DATACAIXA", data}, {"TIPOMOVCAIXA", mov},
                               {"CODIGOCONTA", conta}, {"ORIGEMLCTOCAIXA", 0}, {"CODIGOHISTCTB", 5},
                               {"HISTORICOCAIXA", QStringLiteral("doc %1").arg(codigo)}, {"VALORCAIXA", 10 * codigo},
                               {"LCTOCONCICAIXA", conciliado}, {"CODIGOUSUARIO", 1},
                               {"DATAHORALCTO", QDateTime(data, QTime(8, 0))}});
    }
};

TEST_F(LctoAnteriorTeste, ListaMarcaESalvaSoOsMarcados)
{
    Caixa(1, QDate(2024, 1, 10), 30, 1);
    Caixa(2, QDate(2024, 1, 20), 30, -1);
    Caixa(3, QDate(2024, 1, 15), 31, 1);
    Caixa(4, QDate(2024, 2, 1), 30, 1);
    Caixa(5, QDate(2024, 1, 5), 30, 1, 1);
    TnDMGuard g(CriarDMNovo(QStringLiteral("TnDovraDPConciliarLctoCtbAnterior")));
    auto* p = dynamic_cast<TnDovraDPConciliarLctoCtbAnterior*>(g.get());
    ASSERT_NE(p, nullptr);
    p->Param("pDataConciliacao").SetValue(QDate(2024, 1, 31));
    p->Param("pCodigoConta").SetValue(3);
    EXPECT_EQ(MensagemDe([&] { p->ExecutarProcesso(); }), TnDovraDPConciliarLctoCtbAnterior::MsgContaSintetica());
    p->Param("pCodigoConta").SetValue(0);
    ASSERT_TRUE(p->ExecutarProcesso());
    QStringList linhas;
    for (p->nCdsLcto.First(); !p->nCdsLcto.Eof(); p->nCdsLcto.Next())
        linhas << QStringLiteral("%1 %2 %3").arg(p->nCdsLcto.FieldByName("CodigoCaixa")->AsInteger())
                      .arg(p->nCdsLcto.FieldByName("TipoMovCaixa")->AsString(), p->nCdsLcto.FieldByName("Historico")->AsString());
    EXPECT_EQ(linhas, (QStringList{"1 Débito Tarifa doc 1", "3 Débito Tarifa doc 3", "2 Crédito Tarifa doc 2"}));

    p->SelecionarTodos();
    p->SelecionarTodos();
    EXPECT_EQ(p->FCountAlteracao, 0);
    // Nothing marked: nothing written, the list as it was.
    p->actGravarExecute();
    EXPECT_EQ(Contar("DOVRACAIXA", "LCTOCONCICAIXA = 1"), 1);
    EXPECT_EQ(p->nCdsLcto.RecordCount(), 3);

    ASSERT_TRUE(p->nCdsLcto.Locate("CodigoCaixa", {3}));
    p->Alternar();
    EXPECT_TRUE(p->Pendente());
    p->actGravarExecute();
    EXPECT_EQ(Contar("DOVRACAIXA", "LCTOCONCICAIXA = 1 and CODIGOCAIXA = 3"), 1);
    EXPECT_EQ(p->nCdsLcto.RecordCount(), 2);
    EXPECT_FALSE(p->Pendente());

    p->Param("pCodigoConta").SetValue(30);
    ASSERT_TRUE(p->ExecutarProcesso());
    EXPECT_EQ(p->nCdsLcto.RecordCount(), 2);
}

} // namespace
