// Title selection of a transaction: the filters of the parameters (values,
// never text), marking and unmarking with their counters, the lines of a
// plain title (less its earlier settlements), the stored lines given back,
// the unattended marking of the titles a caller names, and a billing title
// the line builder refuses.
#include "nTestes.h"
#include "ui/nGanchosGrade.h"
#include "transacoes/nDovraDPTransacaoTitulo_U.h"
#include "transacoes/nDovraDPTransacaoDetalhamento_U.h"
#include "transacoes/nDovraPkPbFuncoes_U.h"
#include "transacoes/ListaCds.h"
#include "transacoes/Transacao.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include <QAbstractItemView>
#include <QAction>
#include <QBrush>
#include <QLabel>
#include <set>

extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteTitulosTransacao : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        SetProduto(0);
        for (int c : {10, 20, 30})
            Inserir("DOVRACONTA", {{"CODIGOCONTA", c}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", QString::number(c)},
                                   {"DESCRCONTA", QStringLiteral("Conta %1").arg(c)}, {"NATURSALDO", 1}, {"MODALIDADECONTA", 0}});
        Inserir("DOVRACFGFINANCEIRO",
                {{"CODIGOESCRIT", 1}, {"DATAINICIOUTILDOVRA", QDate(2024, 1, 1)}, {"CONTABILIZA", "0"}, {"CONTAMULTADEB", 20},
                 {"CODIGOHISTMULTADEB", 1}, {"CONTAJUROSDEB", 20}, {"CODIGOHISTJURODEB", 1}, {"CONTADESCONTODEB", 20},
                 {"CODIGOHISTDESCONTODEB", 1}, {"CONTATARIFADEB", 20}, {"CODIGOHISTTARIFADEB", 1}, {"CODIGOHISTDEB", 1},
                 {"CODIGOHISTCONTDEB", 1}});
        // header, instalment, person, due date, value, balance, document
        Pagar(10, 1, 7, QDate(2024, 3, 5), "100.00", "100.00", "NF1");
        Pagar(10, 2, 7, QDate(2024, 4, 5), "100.00", "50.00", "NF1");
        Pagar(11, 1, 9, QDate(2024, 3, 20), "50.00", "50.00", "NF2");
        Pagar(12, 1, 12, QDate(2024, 5, 1), "80.00", "80.00", "NF3");
        Inserir("DOVRACONTAPAGARBAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 10}, {"CODIGOPAGAR", 2}, {"CODIGOPAGBAIXA", 1},
                                         {"DATALANCAMENTOBAIXA", QDate(2024, 3, 1)}, {"VALORBAIXA", "50.00"}});
    }
    void TearDown() override
    {
        m_guarda.reset();
        TTransacao::Destruir();
        TListaCds::Destruir();
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }
    static void Pagar(int cab, int parcela, int pessoa, const QDate& vencto, const char* valor, const char* saldo,
                      const char* documento)
    {
        if (!Contar("DOVRACONTAPAGARCAB", "CODIGOPAGARCAB = ?", {cab}))
            Inserir("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", cab}, {"CODIGOPESSOAFIN", pessoa},
                                           {"DATALANCAMENTOPAGCAB", QDate(2024, 2, 1)}, {"CODIGOCONTA", 20},
                                           {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 2}, {"DATAVENCTOPAGCAB", vencto},
                                           {"VALORPAGCAB", "200.00"}, {"SITUACAOPAG", 1}});
        const bool parcial = QString::fromLatin1(valor) != QString::fromLatin1(saldo);
        Inserir("DOVRACONTAPAGAR", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", cab}, {"CODIGOPAGAR", parcela}, {"PARCELAPAG", parcela},
                                    {"DATALANCAMENTOPAG", QDate(2024, 2, 1)}, {"DATAVENCIMENTOPAG", vencto}, {"VALORPAG", valor},
                                    {"NOMINALPAG", valor}, {"SALDOPAG", saldo}, {"SITUACAOPAG", parcial ? 2 : 1},
                                    {"CODIGOCONTA", 20}, {"CODIGOPESSOAFIN", pessoa}, {"DOCUMENTOPAG", documento}});
    }
    // The shared transaction as the screen leaves it before the dialog.
    TTransacao& Transacao(int finalidade, int tipo = 1)
    {
        TTransacao& t = TTransacao::GetInstance();
        t.Clear();
        t.CodigoEscrit = 1;
        t.DataTransacao = QDate(2024, 3, 12);
        t.FinalidadeAcerto = finalidade;
        t.TipoAcerto = tipo;
        t.TipoMovCaixaOrg = finalidade == 2 ? 1 : -1;
        t.TipoMovCaixaDst = -t.TipoMovCaixaOrg;
        TListaCds::GetInstance().CarregarDovraContaRecPag(finalidade, 1, 0);
        return t;
    }
    void Abrir()
    {
        m_guarda.reset();
        m_dp = CriarDMNovoComo<TnDovraDPTransacaoTitulo>(QStringLiteral("TnDovraDPTransacaoTitulo"));
        ASSERT_NE(m_dp, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        m_dp->Param("pDataOperacao").SetAsDate(QDate(2024, 3, 12));
        m_dp->AntesConfigurar(nullptr);
        m_dp->DepoisConfigurar(nullptr);
    }
    static TnClientDataSet* Titulos() { return TListaCds::GetInstance().CdsTitulos; }
    // "header/title" of the visible rows.
    static std::set<QString> Visiveis()
    {
        const TListaCds& l = TListaCds::GetInstance();
        std::set<QString> r;
        for (int i = 0; i < Titulos()->RecordCount(); ++i)
            r.insert(Titulos()->ValorNaLinha(i, l.TitCodigoCabecalho).toString().trimmed() + u'/' +
                     Titulos()->ValorNaLinha(i, l.TitCodigoTitulo).toString().trimmed());
        return r;
    }
    static std::set<QString> Marcados()
    {
        const TListaCds& l = TListaCds::GetInstance();
        std::set<QString> r;
        for (int i = 0; i < Titulos()->RecordCount(); ++i)
            if (Titulos()->ValorNaLinha(i, l.TitSelecionar).toInt() == 1)
                r.insert(Titulos()->ValorNaLinha(i, l.TitCodigoCabecalho).toString().trimmed() + u'/' +
                         Titulos()->ValorNaLinha(i, l.TitCodigoTitulo).toString().trimmed());
        return r;
    }
    static void Posicionar(const char* cab, const char* titulo)
    {
        ASSERT_TRUE(Titulos()->Locate("CODIGOCABECALHO;CODIGOTITULO", {QString::fromLatin1(cab), QString::fromLatin1(titulo)}));
    }
    // Live origin lines: "header/title value".
    static std::set<QString> Linhas()
    {
        std::set<QString> r;
        for (const auto& c : TTransacao::GetInstance().Origem())
            if (c->Viva()) r.insert(c->Titulo.CodigoCabecalho + u'/' + c->Titulo.CodigoTitulo + u' ' + c->ValorConta.toString(2));
        return r;
    }

    TnDovraDPTransacaoTitulo* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

TEST_F(TesteTitulosTransacao, FiltrosDosParametros)
{
    Transacao(2);
    Abrir();
    const std::set<QString> todos{"10/1", "10/2", "11/1", "12/1"};
    EXPECT_EQ(Visiveis(), todos);   // only the office: nothing filtered
    const struct { const char* nome; QList<std::pair<const char*, QVariant>> params; std::set<QString> visiveis; } casos[] = {
        {"uma ponta da data", {{"pDataInicial", QDate(2024, 3, 1)}}, todos},
        {"as duas pontas", {{"pDataInicial", QDate(2024, 3, 1)}, {"pDataFinal", QDate(2024, 3, 31)}}, {"10/1", "11/1"}},
        {"parcial", {{"pSituacao", QStringList{"2"}}}, {"10/2"}},
        {"aberto e parcial", {{"pSituacao", QStringList{"1", "2"}}}, todos},
        {"saldo", {{"pSaldo", "50,00"}}, {"10/2", "11/1"}},
        {"saldo zero não filtra", {{"pSaldo", "0"}}, todos},
        {"título", {{"pTitulo", "2"}}, {"10/2"}},
        {"documento", {{"pDocumento", "NF1"}}, {"10/1", "10/2"}},
        {"documento que parece SQL", {{"pDocumento", "NF1' or '1'='1"}}, {}},
        {"lista de pessoas", {{"pCodigoPessoaFin", "9;12"}}, {"11/1", "12/1"}},
        {"faixa de pessoas", {{"pCodigoPessoaFin", "7-9"}}, {"10/1", "10/2", "11/1"}},
        {"pessoa e data", {{"pCodigoPessoaFin", "7"}, {"pDataInicial", QDate(2024, 4, 1)}, {"pDataFinal", QDate(2024, 4, 30)}},
         {"10/2"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const char* p : {"pDataInicial", "pDataFinal", "pSituacao", "pSaldo", "pTitulo", "pDocumento", "pCodigoPessoaFin"})
            m_dp->Param(p).SetValue(QVariant());
        for (const auto& [nome, valor] : c.params) m_dp->Param(nome).SetValue(valor);
        m_dp->Filtrar();
        EXPECT_EQ(Visiveis(), c.visiveis);
    }
}

TEST_F(TesteTitulosTransacao, MarcarEDesmarcarContamOsTitulos)
{
    TTransacao& t = Transacao(2);
    Abrir();
    Posicionar("10", "2");
    m_dp->SelecionarTitulo();
    // The line takes the nominal value less the earlier settlement.
    EXPECT_EQ(Linhas(), std::set<QString>{"10/2 50.00"});
    Posicionar("11", "1");
    m_dp->SelecionarTitulo();
    EXPECT_EQ(m_dp->QuantidadeTitulos(), 2);
    EXPECT_EQ(m_dp->ValorTotalTitulos(), D("100.00"));
    EXPECT_EQ(Marcados(), (std::set<QString>{"10/2", "11/1"}));
    // Drawing: a partly settled title on grey, a marked one in green; an
    // open, unmarked one plain.
    const struct { const char* cab; const char* titulo; int fundo, fonte; } cores[] = {
        {"10", "2", 1, 1}, {"11", "1", 0, 1}, {"12", "1", 0, 0}};
    for (const auto& c : cores) {
        Posicionar(c.cab, c.titulo);
        EXPECT_EQ(m_dp->CorFundo(), c.fundo) << c.cab << "/" << c.titulo;
        EXPECT_EQ(m_dp->CorFonte(), c.fonte) << c.cab << "/" << c.titulo;
    }
    EXPECT_EQ(t.Origem()[0]->Titulo.TitOrigem, otContaPagar);
    EXPECT_EQ(t.Origem()[0]->TipoMovimento, 1);   // a payment's origin

    // Unmarking asks; "Não" keeps it, "Sim" takes the line's current value off.
    t.GetContaOrigem(t.Origem()[1]->HashCode)->SetValorConta(D("45.00"));
    Posicionar("11", "1");
    Dlg().Responder(1);
    m_dp->SelecionarTitulo();
    EXPECT_EQ(m_dp->QuantidadeTitulos(), 2);
    Dlg().Responder(0);
    m_dp->SelecionarTitulo();
    EXPECT_EQ(Dlg().Perguntas, (QStringList{nDovraSCancelarSelecaoTitulo, nDovraSCancelarSelecaoTitulo}));
    EXPECT_EQ(m_dp->QuantidadeTitulos(), 1);
    EXPECT_EQ(m_dp->ValorTotalTitulos(), D("55.00"));
    EXPECT_EQ(Linhas(), std::set<QString>{"10/2 50.00"});
    EXPECT_EQ(Marcados(), std::set<QString>{"10/2"});

    // Reopened, the dialog marks what the transaction holds, once per title.
    Abrir();
    EXPECT_EQ(Marcados(), std::set<QString>{"10/2"});
    EXPECT_EQ(m_dp->QuantidadeTitulos(), 1);
    EXPECT_EQ(m_dp->ValorTotalTitulos(), D("50.00"));
}

TEST_F(TesteTitulosTransacao, TituloDaTransacaoGravadaVoltaComSuasLinhas)
{
    TTransacao& t = Transacao(2);
    Abrir();
    Posicionar("10", "1");
    m_dp->SelecionarTitulo();
    t.Origem()[0]->SetValorConta(D("40.00"));
    t.AddDestino().SetCodigoConta(10);
    t.Destino()[0]->SetValorConta(D("40.00"));
    t.Salvar();
    ASSERT_TRUE(t.OperacaoSucesso) << t.ListaMensagens.value(0).Texto.toStdString();
    const int codigo = t.CodigoTransacao;

    m_guarda.reset();
    Transacao(2);
    t.CodigoTransacao = codigo;
    t.CarregarTransacao();
    ASSERT_EQ(t.Origem().size(), 1u);
    const int hash = t.Origem()[0]->HashCode;
    Abrir();
    EXPECT_EQ(Marcados(), std::set<QString>{"10/1"});
    EXPECT_EQ(m_dp->ValorTotalTitulos(), D("40.00"));
    Posicionar("10", "1");
    Dlg().Responder(0);
    m_dp->SelecionarTitulo();
    EXPECT_TRUE(Linhas().empty());
    m_dp->SelecionarTitulo();
    // The stored line is given back, not made anew.
    ASSERT_EQ(t.Origem().size(), 1u);
    EXPECT_EQ(t.Origem()[0]->HashCode, hash);
    EXPECT_EQ(t.Origem()[0]->StatusRegistro, 1);
    EXPECT_EQ(Linhas(), std::set<QString>{"10/1 40.00"});
}

TEST_F(TesteTitulosTransacao, ListaDoChamadorMarcaSoOsTitulosNomeados)
{
    TTransacao& t = Transacao(2);
    t.ListaTitulosBaixar = {{1, "10", "1"}, {1, "12", "1"}, {1, "99", "1"}};
    Abrir();
    EXPECT_EQ(Marcados(), (std::set<QString>{"10/1", "12/1"}));
    EXPECT_EQ(Linhas(), (std::set<QString>{"10/1 100.00", "12/1 80.00"}));
    EXPECT_EQ(Dlg().Mensagens, QStringList{nDovraSTituloBaixarNaoLocalizado.arg("1").arg(1).arg("99")});
}

TEST_F(TesteTitulosTransacao, TituloDoFaturamentoRecusadoVoltaAtras)
{
    for (const auto& [documento, plano] : {std::pair{"A15", QVariant(30)}, std::pair{"B16", QVariant()}})
        Inserir("CONTARECEBER", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", documento}, {"CODIGOCLIENTE", 9},
                                 {"DATAEMISSAOCR", QDate(2024, 3, 1)}, {"DATAVCTOCR", QDate(2024, 3, 20)},
                                 {"VALORCR", "100.00"}, {"STATUSCR", 1}, {"CODIGOCAIXAPLANO", plano}, {"CODIGOUSUARIO", 1},
                                 {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(9, 0))}, {"ORIGEMDADO", 2}});
    TTransacao& t = Transacao(1, 7);
    Abrir();
    Posicionar("", "A15");
    m_dp->SelecionarTitulo();
    EXPECT_EQ(Linhas(), std::set<QString>{"/A15 100.00"});
    ASSERT_TRUE(t.Origem()[0]->ContaUnificada);
    EXPECT_EQ(t.Origem()[0]->Titulo.TitOrigem, otContaReceberFat);

    Posicionar("", "B16");
    EXPECT_EQ(MensagemDe([&] { m_dp->SelecionarTitulo(); }), nDovraSTituloSemContaOrigem);
    EXPECT_EQ(Marcados(), std::set<QString>{"/A15"});
    EXPECT_EQ(m_dp->QuantidadeTitulos(), 1);
    EXPECT_EQ(m_dp->ValorTotalTitulos(), D("100.00"));
}

// The detail of a billing title opens on its line through the opening
// function; the changed amount builds the title's lines again and the
// selection reads them back.
TEST_F(TesteTitulosTransacao, DetalheDoTituloDoFaturamentoRefazSuasLinhas)
{
    Inserir("CONTARECEBER", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "A15"}, {"CODIGOCLIENTE", 9},
                             {"DATAEMISSAOCR", QDate(2024, 3, 1)}, {"DATAVCTOCR", QDate(2024, 3, 20)},
                             {"VALORCR", "100.00"}, {"STATUSCR", 1}, {"CODIGOCAIXAPLANO", 30}, {"CODIGOUSUARIO", 1},
                             {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(9, 0))}, {"ORIGEMDADO", 2}});
    Inserir("DOVRAHISTORICO", {{"CODIGOHISTCTB", 1}, {"DESCRHISTCTB", "Recebimento"}});
    Transacao(1, 7);
    Abrir();
    Posicionar("", "A15");
    m_dp->SelecionarTitulo();
    ASSERT_EQ(Linhas(), std::set<QString>{"/A15 100.00"});
    QStringList dialogos;
    TnMostrarDialogoTransacao anterior = SetMostrarDialogoTransacao(
        [&](TnDMPowerParam& d, int largura, int altura, const std::function<void()>& depois) {
            d.AntesConfigurar(nullptr);
            d.DepoisConfigurar(nullptr);
            if (depois) depois();
            dialogos << QStringLiteral("%1 %2x%3").arg(d.ClassName()).arg(largura).arg(altura);
            d.Param("pHistorico").SetValue(1);
            d.Param("pValorConta").SetValue(QVariant::fromValue(D("80.00")));
            d.npqPowerParam.SairParam("pValorConta");
            d.AoFecharForm();
        });
    const QString erro = MensagemDe([&] { m_dp->Detalhamento(); });
    SetMostrarDialogoTransacao(std::move(anterior));
    DestruirDM(QStringLiteral("TnDovraDPTransacaoDetalhamento"));
    EXPECT_EQ(erro == QStringLiteral("<nada foi lançado>") ? QString() : erro, QString()) << erro.toStdString();
    EXPECT_EQ(dialogos, QStringList{"TnDovraDPTransacaoDetalhamento 950x715"});
    EXPECT_EQ(Linhas(), std::set<QString>{"/A15 80.00"});
    EXPECT_EQ(m_dp->ValorTotalTitulos(), D("80.00"));
}

TEST_F(TesteTitulosTransacao, FormularioComBotoesETotais)
{
    Transacao(2);
    m_dp = CriarDMNovoComo<TnDovraDPTransacaoTitulo>(QStringLiteral("TnDovraDPTransacaoTitulo"));
    ASSERT_NE(m_dp, nullptr);
    m_guarda = std::make_unique<TnDMGuard>(m_dp);
    m_dp->Param("pDataOperacao").SetAsDate(QDate(2024, 3, 12));
    std::unique_ptr<QDialog> d(CriarForm(m_dp));
    auto* f = qobject_cast<TnFrmPowerParam*>(d.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(d->windowTitle(), "Contas a Pagar");
    auto* detalhe = f->findChild<QAction*>(QStringLiteral("btnDetalhamento"));
    ASSERT_NE(detalhe, nullptr);
    EXPECT_EQ(detalhe->shortcut(), QKeySequence(QStringLiteral("F6")));
    EXPECT_FALSE(detalhe->isEnabled());
    ASSERT_NE(f->RodapeGrade(), nullptr);
    Posicionar("12", "1");
    m_dp->SelecionarTitulo();
    EXPECT_TRUE(detalhe->isEnabled());
    EXPECT_EQ(f->RodapeGrade()->text(), "Valor Total Títulos R$ 80,00    Quantidade Títulos 1");
    d.reset();
}

// A cell's brush of one role as a colour; invalid when the grid keeps its own.
QColor CorDaCelulaTitulo(const QModelIndex& i, int papel)
{
    const QVariant v = i.data(papel);
    if (!v.isValid() || v.value<QBrush>().style() == Qt::NoBrush) return QColor();
    return v.value<QBrush>().color();
}

TEST_F(TesteTitulosTransacao, GradeColoreCadaCelulaPelaSuaLinha)
{
    Transacao(2);
    m_dp = CriarDMNovoComo<TnDovraDPTransacaoTitulo>(QStringLiteral("TnDovraDPTransacaoTitulo"));
    ASSERT_NE(m_dp, nullptr);
    m_guarda = std::make_unique<TnDMGuard>(m_dp);
    m_dp->Param("pDataOperacao").SetAsDate(QDate(2024, 3, 12));
    std::unique_ptr<QDialog> d(CriarForm(m_dp));
    auto* grade = d->findChild<QAbstractItemView*>(QStringLiteral("nDBGrid"));
    ASSERT_NE(grade, nullptr);
    const TListaCds& l = TListaCds::GetInstance();
    Posicionar("11", "1");
    m_dp->SelecionarTitulo();
    // An open title with extras (fine, interest...) to add.
    Posicionar("12", "1");
    Titulos()->Edit();
    Titulos()->Field(l.TitContaCalc)->SetValue(1);
    Titulos()->Post();

    const QColor padrao, cinza(226, 226, 226), amarelo(255, 244, 185), verde(0, 128, 0);
    const struct { const char* titulo; QColor fundo, fonte; } casos[] = {
        {"10/1", padrao, padrao},   // open, unmarked
        {"10/2", cinza, padrao},    // partly settled: not open
        {"11/1", padrao, verde},    // marked
        {"12/1", amarelo, padrao},  // open with extras
    };
    QAbstractItemModel* m = grade->model();
    ASSERT_EQ(m->rowCount(), Titulos()->RecordCount());
    ASSERT_GT(m->columnCount(), 1);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.titulo);
        int linha = -1;
        for (int i = 0; i < Titulos()->RecordCount(); ++i)
            if (Titulos()->ValorNaLinha(i, l.TitCodigoCabecalho).toString().trimmed() + u'/'
                    + Titulos()->ValorNaLinha(i, l.TitCodigoTitulo).toString().trimmed()
                == QLatin1String(c.titulo))
                linha = i;
        ASSERT_GE(linha, 0);
        for (int coluna = 0; coluna < m->columnCount(); ++coluna) {
            EXPECT_EQ(CorDaCelulaTitulo(m->index(linha, coluna), Qt::BackgroundRole), c.fundo) << "coluna " << coluna;
            EXPECT_EQ(CorDaCelulaTitulo(m->index(linha, coluna), Qt::ForegroundRole), c.fonte) << "coluna " << coluna;
            // the current cell: blue only where there are values to add
            EXPECT_EQ(CorDaCelulaTitulo(m->index(linha, coluna), kPapelFonteCelulaAtual),
                      QLatin1String(c.titulo) == QLatin1String("12/1") ? QColor(0, 0, 255) : padrao)
                << "coluna " << coluna;
        }
    }
    d.reset();
}

} // namespace
