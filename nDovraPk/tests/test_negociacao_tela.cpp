// The negotiation screen, headless: loading a client's open titles, picking
// and dropping them through the title dialog, the instalment dialog, the
// four commands and the Save mark, saving (a refused save keeps the screen),
// reopening and deleting a stored negotiation, the checks of the
// parameters, and the boleto list. The dialogs are configured and closed by
// the tests instead of being shown.
#include "nTestes.h"
#include "negociacao/nDovraDPNegociacao_U.h"
#include "negociacao/nDovraDPNegociacaoDetalhamento_U.h"
#include "negociacao/nDovraDPNegociacaoTitulo_U.h"
#include "receber/nDovraDMDovraContaReceberCab_U.h"
#include "report/nrwReport.h"
#include "transacoes/DialogoTransacao.h"
#include "transacoes/Negociacao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>

extern "C" const char* nPacote_nDovraPk();

namespace testeNegociacaoTela {

const QDate kDataOper(2024, 3, 15);

class TesteNegociacaoTela : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPk();
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 7}, {"NOME", "Cliente Sete"}});
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 8}, {"NOME", "Cliente Oito"}});
        Inserir("DOVRACONTA", {{"CODIGOCONTA", 20}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "1.1.20"}, {"DESCRCONTA", "Clientes"},
                               {"NATURSALDO", 1}});
        // Header 10 of client 7 in 3 instalments: the first settled, the
        // second open at 25,00 with a fine of 2,00, the third open at 30,00.
        Cabecalho(10, 3);
        Parcela(10, 1, 1, "0.00", "0.00", 4, QDate(2024, 4, 10));
        Parcela(10, 2, 2, "25.00", "2.00", 1, QDate(2024, 5, 10));
        Parcela(10, 3, 3, "30.00", "0.00", 1, QDate(2024, 6, 10));
        TnNegociacao::GetInstance().Clear();
        m_anterior = SetMostrarDialogoTransacao([this](TnDMPowerParam& d, int largura, int altura, const std::function<void()>&) {
            Dialogos << QStringLiteral("%1 %2x%3").arg(d.ClassName()).arg(largura).arg(altura);
            d.AntesConfigurar(nullptr);
            d.DepoisConfigurar(nullptr);
            if (dynamic_cast<TnDovraDPNegociacaoTitulo*>(&d) && AcaoTitulo) AcaoTitulo(d);
            if (dynamic_cast<TnDovraDPNegociacaoDetalhamento*>(&d) && AcaoParcelas) AcaoParcelas(d);
            d.AoFecharForm();
        });
        m_dp = CriarDMNovoComo<TnDovraDPNegociacao>(QStringLiteral("TnDovraDPNegociacao"));
        ASSERT_NE(m_dp, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        m_dp->AntesConfigurar(nullptr);
        m_dp->DepoisConfigurar(nullptr);
        m_dp->OnFocarParametro = [this](const QString& p) { Focos << p; };
        m_impressaoInstalada = TnDovraDPNegociacao::SetImprimirRelatorio({});
        TnDovraDPNegociacao::SetImprimirRelatorio(m_impressaoInstalada);
    }
    void TearDown() override
    {
        m_guarda.reset();
        SetMostrarDialogoTransacao(std::move(m_anterior));
        TnDovraDPNegociacao::SetImprimirRelatorio(std::move(m_impressaoInstalada));
        TnDovraDMDovraContaReceberCab::ImpressaoSemTela = nullptr;
        TnNegociacao::GetInstance().Clear();
        TnTesteBanco::TearDown();
    }
    static void Cabecalho(int cab, int parcelas)
    {
        Inserir("DOVRACONTARECEBERCAB", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", cab}, {"CODIGOPESSOAFIN", 7},
                                         {"DATALANCAMENTORECCAB", QDate(2024, 3, 1)}, {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 0},
                                         {"PARCELASCAB", parcelas}, {"DATAVENCTORECCAB", QDate(2024, 4, 10)},
                                         {"VALORRECCAB", "100.00"}});
    }
    static void Parcela(int cab, int codigo, int parcela, const char* saldo, const char* multa, int situacao, const QDate& vencto,
                        QVariant boleto = {})
    {
        Inserir("DOVRACONTARECEBER", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", cab}, {"CODIGORECEBER", codigo},
                                      {"DOCUMENTOREC", QStringLiteral("D%1").arg(codigo)}, {"CODIGOPESSOAFIN", 7},
                                      {"PARCELAREC", parcela}, {"DATALANCAMENTOREC", QDate(2024, 3, 1)},
                                      {"DATAVENCIMENTOREC", vencto}, {"VALORREC", "30.00"}, {"SALDOREC", saldo},
                                      {"NOMINALREC", "30.00"}, {"MULTAREC", multa}, {"CODIGOCONTA", 20},
                                      {"SITUACAOREC", situacao}, {"CODIGOBOLETO", boleto}});
    }
    TnParamItem& P(const char* nome) { return m_dp->Param(QString::fromLatin1(nome)); }
    bool Abrir(int codigo = 0, const QString& cliente = QStringLiteral("7"))
    {
        P("pCODIGOESCRIT").SetValue(1);
        P("pCodigoAcerto").SetValue(codigo > 0 ? QVariant(codigo) : QVariant());
        P("pDataOper").SetValue(kDataOper);
        P("pCODIGOPESSOAFIN").SetValue(cliente);
        return m_dp->ExecutarProcesso();
    }
    TnClientDataSet& O() { return *m_dp->CdsOrigem(); }
    TnClientDataSet& Dst() { return *m_dp->CdsDestino(); }
    bool Habilitado(const char* botao) { return m_dp->Botao(QString::fromLatin1(botao))->Enabled; }
    // "SELECIONAR MULTA JURO DESCONTO VALORTOTAL" of the current origin.
    QString Linha()
    {
        const auto v = [this](const char* c) { return O().FieldByName(QString::fromLatin1(c))->AsDecimal().toString(2); };
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(O().FieldByName("SELECIONAR")->AsInteger())
            .arg(v("MULTA"), v("JURO"), v("DESCONTO"), v("VALORTOTAL"));
    }
    // A plan of `n` instalments for the instalment dialog.
    void Plano(int n)
    {
        AcaoParcelas = [n](TnDMPowerParam& d) {
            d.Param("pCodigoConta").SetValue(20);
            d.Param("pDataVencto").SetValue(QDate(2024, 4, 15));
            d.Param("pParcela").SetValue(n);
            d.Param("pTipoVencimento").SetValue(QStringLiteral("0"));
            ASSERT_TRUE(d.ExecutarProcesso());
        };
    }
    QList<int> HashesDaNegociacao()
    {
        QList<int> r;
        for (const TnNegociacaoTitulos& t : TnNegociacao::GetInstance().Entradas()) r << t.HashCode;
        return r;
    }

    TnDovraDPNegociacao* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
    TnMostrarDialogoTransacao m_anterior;
    TnDovraDPNegociacao::TnImprimirRelatorio m_impressaoInstalada;
    std::function<void(TnDMPowerParam&)> AcaoTitulo, AcaoParcelas;
    QStringList Dialogos, Focos;
};

TEST_F(TesteNegociacaoTela, OrigensDoCliente)
{
    ASSERT_TRUE(Abrir());
    ASSERT_EQ(O().RecordCount(), 2) << "the settled instalment is not open";
    O().First();
    EXPECT_EQ(O().FieldByName("TITULORECIBO")->AsString(), QStringLiteral("10  2/3"));
    EXPECT_EQ(O().FieldByName("VALORNOMINAL")->AsDecimal(), D("25.00"));
    EXPECT_EQ(Linha(), QStringLiteral("0 2.00 0.00 0.00 27.00"));
    EXPECT_EQ(O().FieldByName("HASHCODE")->AsInteger(), 1);
    EXPECT_TRUE(TnNegociacao::GetInstance().Entradas().isEmpty());
    EXPECT_EQ(m_dp->LabelPessoaOrigem(), QStringLiteral("7  Cliente Sete"));
    EXPECT_EQ(m_dp->LabelPessoaDestino(), QString());
    EXPECT_EQ(m_dp->LabelRodape(), QStringLiteral("Escritório: 1 | Data: 15/03/2024"));
    EXPECT_EQ(m_dp->TextoTotalOrigem(), QStringLiteral("0,00"));
    EXPECT_FALSE(Habilitado("btnNegociar")) << "nothing picked";
    EXPECT_FALSE(Habilitado("btnExcluirNegociacao"));
    EXPECT_FALSE(Habilitado("btnBoletos"));
    EXPECT_TRUE(Habilitado("btnDetalhamento"));
    EXPECT_FALSE(m_dp->TemAlteracao());
}

TEST_F(TesteNegociacaoTela, PicarSoltarEPicarDeNovo)
{
    ASSERT_TRUE(Abrir());
    O().First();
    // The dialog's run: a fine of 5,00 and a discount of 1,00 on a title
    // not yet due (no interest).
    AcaoTitulo = [](TnDMPowerParam& d) {
        d.Param("pMulta").SetValue(QStringLiteral("5,00"));
        d.Param("pDesconto").SetValue(QStringLiteral("1,00"));
        ASSERT_TRUE(d.ExecutarProcesso());
    };
    m_dp->MarcarOrigem();
    EXPECT_EQ(Dialogos, QStringList{"TnDovraDPNegociacaoTitulo 900x450"});
    EXPECT_EQ(Linha(), QStringLiteral("1 5.00 0.00 1.00 29.00"));
    EXPECT_EQ(HashesDaNegociacao(), QList<int>{1});
    EXPECT_EQ(TnNegociacao::GetInstance().GetTotalEntrada(), D("29.00"));
    EXPECT_EQ(m_dp->TextoTotalOrigem(), QStringLiteral("29,00"));
    EXPECT_TRUE(Habilitado("btnNegociar"));
    EXPECT_FALSE(m_dp->TemAlteracao()) << "no instalments yet";

    AcaoTitulo = nullptr;
    m_dp->MarcarOrigem();
    EXPECT_EQ(Linha(), QStringLiteral("0 2.00 0.00 0.00 27.00")) << "the fine comes back from the source";
    EXPECT_EQ(O().FieldByName("TAXAJUROS")->AsDecimal(), Decimal());
    EXPECT_TRUE(HashesDaNegociacao().isEmpty());
    EXPECT_FALSE(Habilitado("btnNegociar"));
    EXPECT_EQ(Dialogos.size(), 1) << "dropping opens no dialog";

    m_dp->MarcarOrigem();
    EXPECT_EQ(Linha(), QStringLiteral("1 2.00 0.00 0.00 27.00"));
    m_dp->Detalhamento();
    EXPECT_EQ(HashesDaNegociacao(), QList<int>{1}) << "one origin per row, however often it is picked";
    EXPECT_EQ(TnNegociacao::GetInstance().GetTotalEntrada(), D("27.00"));
}

TEST_F(TesteNegociacaoTela, MudarSelecaoComParcelasPerguntaAntes)
{
    ASSERT_TRUE(Abrir());
    O().First();
    m_dp->MarcarOrigem();
    Plano(3);
    m_dp->Negociar();
    EXPECT_EQ(Dialogos.last(), QStringLiteral("TnDovraDPNegociacaoDetalhamento 1000x800"));
    EXPECT_EQ(Dst().RecordCount(), 3);
    EXPECT_EQ(m_dp->TextoTotalDestino(), QStringLiteral("27,00"));
    EXPECT_EQ(m_dp->LabelPessoaDestino(), QStringLiteral("7  Cliente Sete"));
    EXPECT_TRUE(m_dp->TemAlteracao());
    EXPECT_FALSE(Habilitado("btnDetalhamento"));

    O().Last();
    Dlg().Responder(1);   // "Não"
    m_dp->MarcarOrigem();
    EXPECT_EQ(Dlg().Perguntas, QStringList{nDovraSNegociacaoJaCalculada});
    EXPECT_EQ(Linha(), QStringLiteral("0 0.00 0.00 0.00 30.00"));
    EXPECT_EQ(Dst().RecordCount(), 3);
    EXPECT_EQ(TnNegociacao::GetInstance().Saidas().size(), 3);
    EXPECT_TRUE(m_dp->TemAlteracao());

    Dlg().Responder(0);   // "Sim"
    m_dp->MarcarOrigem();
    EXPECT_EQ(Linha(), QStringLiteral("1 0.00 0.00 0.00 30.00"));
    EXPECT_TRUE(Dst().IsEmpty());
    EXPECT_TRUE(TnNegociacao::GetInstance().Saidas().isEmpty());
    EXPECT_FALSE(m_dp->TemAlteracao());
    EXPECT_EQ(HashesDaNegociacao(), (QList<int>{1, 2}));
}

TEST_F(TesteNegociacaoTela, CancelarDesfazEscolhasEParcelas)
{
    ASSERT_TRUE(Abrir());
    O().First();
    AcaoTitulo = [](TnDMPowerParam& d) {
        d.Param("pMulta").SetValue(QStringLiteral("5,00"));
        ASSERT_TRUE(d.ExecutarProcesso());
    };
    m_dp->MarcarOrigem();
    Plano(2);
    m_dp->Negociar();
    ASSERT_TRUE(m_dp->TemAlteracao());
    m_dp->actCancelarExecute();
    O().First();
    EXPECT_EQ(Linha(), QStringLiteral("0 5.00 0.00 0.00 30.00")) << "unpicked, its values as they were";
    EXPECT_TRUE(Dst().IsEmpty());
    EXPECT_TRUE(TnNegociacao::GetInstance().Entradas().isEmpty());
    EXPECT_TRUE(TnNegociacao::GetInstance().Saidas().isEmpty());
    EXPECT_FALSE(m_dp->TemAlteracao());
    EXPECT_FALSE(Habilitado("btnNegociar"));
    EXPECT_EQ(TnNegociacao::GetInstance().DataNegociacao, kDataOper) << "the parameters are read again";
}

TEST_F(TesteNegociacaoTela, GravarReabrirEExcluir)
{
    ASSERT_TRUE(Abrir());
    for (O().First(); !O().Eof(); O().Next()) m_dp->MarcarOrigem();
    Plano(2);
    m_dp->Negociar();
    ASSERT_TRUE(m_dp->TemAlteracao());
    m_dp->actGravarExecute();
    ASSERT_TRUE(m_dp->MsgTree().Textos(ntMsgErro).isEmpty()) << m_dp->MsgTree().Textos(ntMsgErro).join(u'|').toStdString();
    EXPECT_TRUE(O().IsEmpty());
    EXPECT_TRUE(Dst().IsEmpty());
    EXPECT_TRUE(TnNegociacao::GetInstance().Entradas().isEmpty());
    EXPECT_FALSE(m_dp->TemAlteracao());
    EXPECT_EQ(m_dp->LabelPessoaOrigem(), QString());
    const int codigo = Valor("select max(CODIGOACERTO) from DOVRAACERTO where CODIGOESCRIT = 1 and TIPOACERTO = 2").toInt();
    ASSERT_GT(codigo, 0);

    ASSERT_TRUE(Abrir(codigo));
    ASSERT_EQ(O().RecordCount(), 2);
    for (O().First(); !O().Eof(); O().Next()) EXPECT_EQ(O().FieldByName("SELECIONAR")->AsInteger(), 1);
    EXPECT_EQ(HashesDaNegociacao(), (QList<int>{1, 2}));
    EXPECT_EQ(m_dp->TextoTotalOrigem(), QStringLiteral("57,00"));
    QStringList parcelas;
    for (Dst().First(); !Dst().Eof(); Dst().Next())
        parcelas << QStringLiteral("%1 %2").arg(Dst().FieldByName("PARCELA")->AsInteger()).arg(Dst().FieldByName("VALORTOTAL")->AsDecimal().toString(2));
    EXPECT_EQ(parcelas, (QStringList{"1 28.50", "2 28.50"}));
    EXPECT_EQ(m_dp->LabelPessoaDestino(), QStringLiteral("7  Cliente Sete"));
    EXPECT_FALSE(Habilitado("btnNegociar"));
    EXPECT_FALSE(Habilitado("btnDetalhamento"));
    EXPECT_FALSE(Habilitado("btnBoletos")) << "no boleto configuration";
    EXPECT_TRUE(Habilitado("btnExcluirNegociacao"));
    EXPECT_FALSE(m_dp->TemAlteracao());
    m_dp->actGravarExecute();
    EXPECT_EQ(Contar("DOVRAACERTO"), 1) << "a stored negotiation is never saved again";

    Dlg().Responder(0);
    m_dp->ExcluirNegociacao();
    EXPECT_EQ(Dlg().Perguntas.last(), nDovraSRemoverNegociacao);
    EXPECT_EQ(Contar("DOVRAACERTO"), 0);
    EXPECT_TRUE(O().IsEmpty());
    EXPECT_TRUE(Dst().IsEmpty());
    EXPECT_EQ(Focos, QStringList{"pCodigoAcerto"});
    EXPECT_FALSE(Habilitado("btnExcluirNegociacao"));
}

TEST_F(TesteNegociacaoTela, GravacaoRecusadaMantemATela)
{
    ASSERT_TRUE(Abrir());
    O().First();
    m_dp->MarcarOrigem();
    Plano(1);
    m_dp->Negociar();
    // Another desktop receives part of the instalment meanwhile.
    ExecutarOutroDesktop("update DOVRACONTARECEBER set SALDOREC = 20 where CODIGOESCRIT = 1 and CODIGORECEBER = 2");
    m_dp->actGravarExecute();
    EXPECT_FALSE(m_dp->MsgTree().Textos(ntMsgErro).isEmpty());
    EXPECT_EQ(Contar("DOVRAACERTO"), 0);
    EXPECT_EQ(O().RecordCount(), 2);
    O().First();
    EXPECT_EQ(Linha(), QStringLiteral("1 2.00 0.00 0.00 27.00"));
    EXPECT_EQ(Dst().RecordCount(), 1);
    EXPECT_EQ(HashesDaNegociacao(), QList<int>{1});
    EXPECT_TRUE(m_dp->TemAlteracao()) << "the user can correct and save again";
    EXPECT_EQ(m_dp->LabelPessoaOrigem(), QStringLiteral("7  Cliente Sete"));
}

TEST_F(TesteNegociacaoTela, ChecagensDosParametros)
{
    Inserir("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 501}, {"DATAACERTO", QDate(2024, 2, 1)}, {"TIPOACERTO", 1}});
    const struct {
        int codigo;
        const char* cliente;
        QString param, mensagem;
    } casos[] = {
        {0, "99", QStringLiteral("pCODIGOPESSOAFIN"), nDovraSClienteNaoLocalizado},
        {0, "7-9", QStringLiteral("pCODIGOPESSOAFIN"), nDovraSClienteNaoLocalizado},
        {500, "7", QStringLiteral("pCodigoAcerto"), TnNegociacao::MsgNegociacaoNaoLocalizada()},
        {501, "7", QStringLiteral("pCodigoAcerto"), TnNegociacao::MsgNaoEhNegociacao()},
    };
    for (const auto& c : casos) {
        QString recusa;
        try {
            Abrir(c.codigo, QString::fromLatin1(c.cliente));
        } catch (const EnParam& e) {
            recusa = e.ParamName() + QStringLiteral(": ") + e.Message();
        }
        EXPECT_EQ(recusa, c.param + QStringLiteral(": ") + c.mensagem) << c.codigo << " " << c.cliente;
    }
}

TEST_F(TesteNegociacaoTela, CodigoDaNegociacaoPreencheClienteEData)
{
    Inserir("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 60}, {"DATAACERTO", QDate(2024, 2, 1)}, {"TIPOACERTO", 2}});
    Inserir("DOVRAACERTONEGOCIACAO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 60}, {"CODIGOPESSOAFIN", 8}});
    P("pCODIGOESCRIT").SetValue(1);
    P("pCodigoAcerto").SetValue(60);
    EXPECT_EQ(P("pCODIGOPESSOAFIN").GetAsString(), QStringLiteral("8"));
    EXPECT_EQ(P("pDataOper").GetAsDate(), QDate(2024, 2, 1));
    EXPECT_FALSE(P("pCODIGOPESSOAFIN").Enabled);
    EXPECT_FALSE(P("pDataOper").Enabled);
    P("pCodigoAcerto").SetValue(0);
    EXPECT_TRUE(P("pCODIGOPESSOAFIN").Enabled);
    EXPECT_TRUE(P("pDataOper").Enabled);
}

TEST_F(TesteNegociacaoTela, BoletosDoRecebivel)
{
    Cabecalho(50, 2);
    Parcela(50, 1, 1, "10.00", "0.00", 1, QDate(2024, 4, 1), 31);
    Parcela(50, 2, 2, "10.00", "0.00", 1, QDate(2024, 5, 1), 32);
    Cabecalho(51, 1);
    Parcela(51, 1, 1, "10.00", "0.00", 1, QDate(2024, 4, 1));
    TnNegociacao& n = TnNegociacao::GetInstance();
    n.CodigoEscrit = 1;
    n.CodigoReceberCab = 50;
    n.DataNegociacao = kDataOper;
    n.CodigoEmpresaCfgBoleto = 4;
    EXPECT_EQ(m_dp->GetListaBoleto(), QStringLiteral("31;32"));
    QString relatorio;
    QMap<QString, QString> parametros;
    TnDovraDPNegociacao::SetImprimirRelatorio([&](const QString& r, const QMap<QString, QString>& p) {
        relatorio = r;
        parametros = p;
    });
    m_dp->Boletos();
    EXPECT_EQ(relatorio, QStringLiteral("FimraRRBoletoGrafico"));
    const QMap<QString, QString> esperados{{"pCODIGOESCRIT", "1"},       {"pCompetInicial", "15/03/2024"},
                                           {"pCompetFinal", "15/03/2024"}, {"pConfiguracaoBoleto", "4"},
                                           {"pBanco", "0"},              {"pCodigoBolRecibo", "31;32"},
                                           {"pOrigemLctoCaixa", "2"},    {"pOrdem", "0"}};
    EXPECT_EQ(parametros, esperados);
    n.CodigoReceberCab = 51;
    EXPECT_EQ(m_dp->GetListaBoleto(), QString());
}

// Saving a negotiation with a boleto configuration and answering "Sim"
// prints the boletos of its new instalments, and so does "Imprimir Boletos"
// on the reopened negotiation.
TEST_F(TesteNegociacaoTela, ImprimirBoletosDaNegociacaoGravada)
{
    Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 1}, {"NOME", "Escritorio Modelo"}, {"INSCFEDERAL", "11222333000181"}});
    SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 237}, {"NOMEBANCO", "Banco 237"}});
    Inserir("AGENCIA", {{"CODIGOAGENCIABANC", 1}, {"CODIGOBANCO", 237}, {"NUMEROAGENCIA", 1234}, {"DIGITOAGENCIA", "5"}});
    Inserir("CAIXACONTA", {{"CODIGOCAIXACONTA", 1}, {"DESCRCAIXACONTA", "Conta 1"}, {"CODIGOBANCO", 237}, {"NUMEROAGENCIA", 1234},
                           {"NUMEROCONTA", 56789}, {"DIGITOCONTA", "0"}, {"TAXAMULTACONTA", "0"}, {"TAXAJUROCONTA", "0"},
                           {"TARIFABANCARIA", "0"}, {"CODIGOCEDENTE", "123"}});
    Inserir("EMPRESACFGBOLETO", {{"CODIGOESCRIT", 1}, {"CODIGOEMPRESACFGBOLETO", 1}, {"DESCRCFGBOLETO", "Cobrança"},
                                 {"CODIGOCAIXACONTA", 1}, {"CARTEIRA", 9}, {"NOSSONUMEROATUAL", 1}});
    QTemporaryDir dir;
    QStringList impressos;
    int paginas = 0;
    TnDovraDMDovraContaReceberCab::ImpressaoSemTela = [&](TnImpressaoCabReceber& imp) {
        impressos << imp.Nome + QLatin1Char(' ') + imp.Relatorio->Param(QStringLiteral("pCodigoBolRecibo")).GetAsString();
        paginas = imp.GerarPdf(dir.filePath(QStringLiteral("negociacao.pdf")));
    };

    ASSERT_TRUE(Abrir());
    for (O().First(); !O().Eof(); O().Next()) m_dp->MarcarOrigem();
    Plano(2);
    const auto plano = AcaoParcelas;
    AcaoParcelas = [plano](TnDMPowerParam& d) {
        d.Param("pConfiguracaoBoleto").SetValue(QStringLiteral("1"));
        plano(d);
    };
    m_dp->Negociar();
    Dlg().Responder(0); // "Sim"
    m_dp->actGravarExecute();
    ASSERT_TRUE(m_dp->MsgTree().Textos(ntMsgErro).isEmpty()) << m_dp->MsgTree().Textos(ntMsgErro).join(u'|').toStdString();
    ASSERT_TRUE(Dlg().Perguntas.contains(nDovraSImprimirBoletos));
    const int cab = Valor("select max(CODIGORECEBERCAB) from DOVRACONTARECEBERCAB where CODIGOESCRIT = 1").toInt();
    ASSERT_GT(cab, 10);
    QStringList codigos;
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CODIGOBOLETO from DOVRACONTARECEBER where CODIGOESCRIT = 1 and CODIGORECEBERCAB = ? order by PARCELAREC"),
        {cab});
    while (q.next()) codigos << q.value(0).toString();
    ASSERT_EQ(codigos.size(), 2);
    const QString esperado = QStringLiteral("FimraRRBoletoGrafico ") + codigos.join(u';');
    ASSERT_EQ(impressos, QStringList{esperado});
    ASSERT_EQ(paginas, 2);

    // One page per new instalment: 28,50 due 15/04 and 15/05/2024 with
    // our-numbers 1 and 2 of bank 237 (agency 1234, wallet 09, account
    // 56789), the lines worked out from the bank's published layout.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext (poppler-utils) is installed by scripts/setup";
    QProcess proc;
    proc.start(pdftotext, {QStringLiteral("-raw"), dir.filePath(QStringLiteral("negociacao.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(proc.waitForFinished(30000));
    QStringList texto = QString::fromUtf8(proc.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!texto.isEmpty() && texto.last().trimmed().isEmpty()) texto.removeLast();
    ASSERT_EQ(texto.size(), 2);
    const char* esperados[2][3] = {{"23791.23405 90000.000001 01005.678907 6 96870000002850", "15/04/2024", "28,50"},
                                   {"23791.23405 90000.000001 02005.678905 6 97170000002850", "15/05/2024", "28,50"}};
    for (int i = 0; i < 2; ++i) {
        for (const char* t : esperados[i])
            EXPECT_TRUE(texto[i].contains(QString::fromUtf8(t))) << t << "\n" << texto[i].toStdString();
        EXPECT_TRUE(texto[i].contains(QStringLiteral("Cliente Sete"))) << texto[i].toStdString();
    }

    // The reopened negotiation prints the same boletos from its button.
    const int codigo = Valor("select max(CODIGOACERTO) from DOVRAACERTO where CODIGOESCRIT = 1 and TIPOACERTO = 2").toInt();
    ASSERT_TRUE(Abrir(codigo));
    ASSERT_TRUE(Habilitado("btnBoletos"));
    m_dp->Boletos();
    EXPECT_EQ(impressos, (QStringList{esperado, esperado}));
    EXPECT_EQ(paginas, 2);
}

TEST_F(TesteNegociacaoTela, FormularioSegueATela)
{
    auto* dp = CriarDMNovoComo<TnDovraDPNegociacao>(QStringLiteral("TnDovraDPNegociacao"));
    ASSERT_NE(dp, nullptr);
    TnDMGuard guarda(dp);
    std::unique_ptr<QDialog> d(CriarForm(dp));
    ASSERT_NE(d, nullptr);
    auto* frm = qobject_cast<TnFrmPowerParam*>(d.get());
    ASSERT_NE(frm, nullptr);
    auto* origens = d->findChild<QTableView*>(QStringLiteral("DbgOrigem"));
    auto* total = d->findChild<QLineEdit*>(QStringLiteral("EdtTotalOrigem"));
    auto* pessoa = d->findChild<QLabel*>(QStringLiteral("lblPessoaOrigem"));
    auto* rodape = d->findChild<QLabel*>(QStringLiteral("LblTransacao"));
    auto* negociar = d->findChild<QAction*>(QStringLiteral("btnNegociar"));
    for (QObject* o : std::initializer_list<QObject*>{origens, d->findChild<QTableView*>(QStringLiteral("DbgDestino")), total,
                                                      pessoa, rodape, negociar, frm->AcaoGravar()})
        ASSERT_NE(o, nullptr);
    dp->Param("pCODIGOESCRIT").SetValue(1);
    dp->Param("pDataOper").SetValue(kDataOper);
    dp->Param("pCODIGOPESSOAFIN").SetValue(QStringLiteral("7"));
    ASSERT_TRUE(dp->ExecutarProcesso());
    EXPECT_EQ(origens->model()->rowCount(), 2);
    EXPECT_EQ(pessoa->text(), QStringLiteral("7  Cliente Sete"));
    EXPECT_EQ(rodape->text(), QStringLiteral("Escritório: 1 | Data: 15/03/2024"));
    EXPECT_FALSE(negociar->isEnabled());
    dp->CdsOrigem()->First();
    dp->MarcarOrigem();
    EXPECT_TRUE(negociar->isEnabled());
    EXPECT_EQ(total->text(), QStringLiteral("27,00"));
    EXPECT_EQ(origens->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkGreen)) << "picked rows are green";
    EXPECT_FALSE(origens->model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::darkGreen));
    EXPECT_FALSE(frm->AcaoGravar()->isEnabled()) << "no instalments yet";
}

} // namespace testeNegociacaoTela
