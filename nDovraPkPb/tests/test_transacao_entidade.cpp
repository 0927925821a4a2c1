// The transactions entity layer: balanced lines, the checks, the storing of
// payables, receivables and billing receipts, cheques, re-saving, deleting,
// the accounting inside the save, and two desktops settling one instalment.
#include "nTestes.h"
#include "contabil/nDovraDMDOVRALCTOCTB_U.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/Transacao.h"
#include "transacoes/ListaTitulos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "registration/nFormResource.h"
#include <QSqlQuery>
#include <future>
#include <latch>
#include <set>
#include <tuple>

extern "C" const char* nPacote_nDovraPkPb();

namespace {

using LinhaCaixa = std::tuple<int, int, QString>;   // account, movement, value

// Writes one posting per cash entry of the transaction: what the accounting
// rules of these kinds will write is not decided yet.
class TnTesteContabilTransacao : public TnDovraDMDOVRALCTOCTB {
public:
    void GerarContabilizacao() override
    {
        const int escrit = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
        const int acerto = Param(QStringLiteral("pCodigoCabecalho")).GetAsInteger();
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select CODIGOCONTA, TIPOMOVCAIXA, VALORCAIXA from DOVRAACERTOCX where CODIGOESCRIT = ? "
                           "and CODIGOACERTO = ? order by CODIGOCAIXA"),
            {escrit, acerto});
        QList<QVariantList> linhas;
        while (q.next()) linhas << QVariantList{q.value(0), q.value(1), q.value(2)};
        q.finish();
        int chave = Valor("select coalesce(max(DOVRACHAVELCTOCTB), 0) from DOVRALCTOCTB where CODIGOESCRIT = ?", {escrit}).toInt();
        for (const QVariantList& l : linhas) {
            ++chave;
            nDMConexao().Executar(QStringLiteral("insert into DOVRALCTOCTB (CODIGOESCRIT, DOVRACHAVELCTOCTB, DATALCTOCTB, "
                                                 "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB) values (?, ?, ?, ?, ?, ?)"),
                                  {escrit, chave, Param(QStringLiteral("pDataEmissao")).GetAsDate(),
                                   l[1].toInt() > 0 ? l[0] : QVariant(), l[1].toInt() < 0 ? l[0] : QVariant(), l[2]});
            nDMConexao().Executar(QStringLiteral("insert into DOVRAACERTOCTB (CODIGOESCRIT, CODIGOACERTO, DOVRACHAVELCTOCTB) "
                                                 "values (?, ?, ?)"),
                                  {escrit, acerto, chave});
        }
    }
    static QVariant Valor(const char* sql, const QVariantList& v)
    {
        QSqlQuery q = nDMConexao().Executar(QString::fromLatin1(sql), v);
        return q.next() ? q.value(0) : QVariant();
    }
protected:
    QString CaminhoRecurso() const override { return nCaminhoFormResource(QStringLiteral("TnDovraDMDOVRALCTOCTB")); }
};
N_REGISTRAR_CLASSE(TnTesteContabilTransacao);

class BaseTransacaoEntidade : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        SetProduto(0);
        struct C { int codigo, tipo, modalidade, moeda, escritorio; };
        const C contas[] = {{1, 1, 0, 0, 0},  {10, 2, 1, 0, 0},  {11, 2, 3, 0, 0}, {20, 2, 0, 0, 0}, {21, 2, 0, 0, 0},
                            {22, 2, 0, 0, 0}, {23, 2, 0, 0, 0},  {24, 2, 0, 0, 0}, {30, 2, 0, 0, 0}, {31, 2, 0, 0, 0},
                            {32, 2, 0, 0, 0}, {33, 2, 0, 0, 0},  {34, 2, 0, 0, 0}, {40, 2, 5, 2, 0}, {50, 2, 0, 0, 2}};
        for (const C& c : contas)
            Inserir("DOVRACONTA", {{"CODIGOCONTA", c.codigo}, {"TIPOCONTA", c.tipo}, {"CLASSIFCONTA", QString::number(c.codigo)},
                                   {"DESCRCONTA", QStringLiteral("Conta %1").arg(c.codigo)}, {"NATURSALDO", 1},
                                   {"MODALIDADECONTA", c.modalidade}, {"CODIGOMOEDA", c.moeda ? QVariant(c.moeda) : QVariant()},
                                   {"CODIGOESCRITORIO", c.escritorio ? QVariant(c.escritorio) : QVariant()}});
        Inserir("DOVRAMOEDA", {{"CODIGOMOEDA", 2}, {"NOMEMOEDA", "Dólar"}});
        Inserir("DOVRACFGFINANCEIRO",
                {{"CODIGOESCRIT", 1}, {"DATAINICIOUTILDOVRA", QDate(2024, 1, 1)}, {"CONTABILIZA", "0"},
                 {"CONTAMULTACRED", 31}, {"CODIGOHISTMULTACRED", 1}, {"CONTAJUROSCRED", 32}, {"CODIGOHISTJUROCRED", 1},
                 {"CONTADESCONTOCRED", 33}, {"CODIGOHISTDESCONTOCRED", 1}, {"CONTATARIFACRED", 34},
                 {"CODIGOHISTTARIFACRED", 1}, {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"CONTAMULTADEB", 21},
                 {"CODIGOHISTMULTADEB", 1}, {"CONTAJUROSDEB", 22}, {"CODIGOHISTJURODEB", 1}, {"CONTADESCONTODEB", 23},
                 {"CODIGOHISTDESCONTODEB", 1}, {"CONTATARIFADEB", 24}, {"CODIGOHISTTARIFADEB", 1}, {"CODIGOHISTDEB", 1},
                 {"CODIGOHISTCONTDEB", 1}});
    }
    void TearDown() override
    {
        SetProduto(-1);
        TTransacao::SetClasseContabilizacao(QStringLiteral("TnDovraDMDOVRALCTOCTB"));
        TnTesteBanco::TearDown();
    }

    // A payable of one instalment: header `cab`, instalment 1, open `saldo`.
    static void Pagar(int cab, const char* valor, const char* saldo = nullptr)
    {
        Inserir("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", cab}, {"CODIGOPESSOAFIN", 7},
                                       {"DATALANCAMENTOPAGCAB", QDate(2024, 2, 1)}, {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 0},
                                       {"PARCELASCAB", 1}, {"DATAVENCTOPAGCAB", QDate(2024, 3, 1)}, {"VALORPAGCAB", valor},
                                       {"SITUACAOPAG", saldo ? 2 : 1}});
        Inserir("DOVRACONTAPAGAR", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", cab}, {"CODIGOPAGAR", 1}, {"PARCELAPAG", 1},
                                    {"DATALANCAMENTOPAG", QDate(2024, 2, 1)}, {"DATAVENCIMENTOPAG", QDate(2024, 3, 1)},
                                    {"VALORPAG", valor}, {"SALDOPAG", saldo ? saldo : valor}, {"SITUACAOPAG", saldo ? 2 : 1},
                                    {"CODIGOCONTA", 20}, {"CODIGOPESSOAFIN", 7}});
    }

    // A payment of instalment (cab, 1) with its extras, paid from account 10.
    static void Pagamento(TTransacao& t, int cab, const char* valor, const char* caixa, const char* multa = "0",
                          const char* desconto = "0")
    {
        t.CodigoEscrit = 1;
        t.DataTransacao = QDate(2024, 3, 10);
        t.FinalidadeAcerto = 2;
        t.TipoAcerto = 1;
        t.TipoMovCaixaOrg = 1;
        t.TipoMovCaixaDst = -1;
        TConta& o = t.AddOrigem();
        o.SetCodigoConta(20);
        o.SetValorConta(D(valor));
        o.Multa = D(multa);
        o.Desconto = D(desconto);
        o.TemTitulo = true;
        o.Titulo.TitOrigem = otContaPagar;
        o.Titulo.TipoTitulo = -1;
        o.Titulo.CodigoCabecalho = QString::number(cab);
        o.Titulo.CodigoTitulo = QStringLiteral("1");
        TConta& d = t.AddDestino();
        d.SetCodigoConta(10);
        d.SetValorConta(D(caixa));
    }

    static QStringList Textos(const TTransacao& t)
    {
        QStringList r;
        for (const TMensagem& m : t.ListaMensagens) r << m.Texto;
        return r;
    }

    static std::set<LinhaCaixa> Caixa(int acerto)
    {
        std::set<LinhaCaixa> r;
        QSqlQuery q = nDMConexao().Executar(
            "select C.CODIGOCONTA, C.TIPOMOVCAIXA, C.VALORCAIXA from DOVRAACERTOCX A join DOVRACAIXA C "
            "on C.CODIGOESCRIT = A.CODIGOESCRIT and C.CODIGOCAIXA = A.CODIGOCAIXA where A.CODIGOESCRIT = 1 and A.CODIGOACERTO = ?",
            {acerto});
        while (q.next()) r.insert({q.value(0).toInt(), q.value(1).toInt(), Decimal::fromVariant(q.value(2), 2).toString(2)});
        return r;
    }

    static QString Dec(const QVariant& v) { return Decimal::fromVariant(v, 2).round(2).toString(2); }
};

class TesteTransacaoEntidade : public BaseTransacaoEntidade {};

TEST_F(TesteTransacaoEntidade, PagamentoComMultaEDescontoQuitaEExclusaoDevolve)
{
    Pagar(5, "100.00");
    TTransacao t;
    Pagamento(t, 5, "100.00", "97.00", "2.00", "5.00");
    t.RecalcularTotais();
    ASSERT_EQ(t.OrigemCalc().size(), 2u);
    EXPECT_TRUE(t.TotalDiferenca().isZero());
    EXPECT_EQ(t.TotalOrigem().toString(2), "97.00");
    t.Salvar();
    ASSERT_TRUE(t.OperacaoSucesso) << Textos(t).join('\n').toStdString();
    const int acerto = t.CodigoTransacao;
    EXPECT_EQ(acerto, 1);

    const std::set<LinhaCaixa> esperado = {{20, 1, "100.00"}, {21, 1, "2.00"}, {23, -1, "5.00"}, {10, -1, "97.00"}};
    EXPECT_EQ(Caixa(acerto), esperado);
    EXPECT_EQ(Dec(Valor("select SALDOPAG from DOVRACONTAPAGAR where CODIGOPAGARCAB = 5")), "0.00");
    EXPECT_EQ(Valor("select SITUACAOPAG from DOVRACONTAPAGAR where CODIGOPAGARCAB = 5").toInt(), 3);
    EXPECT_EQ(Valor("select SITUACAOPAG from DOVRACONTAPAGARCAB where CODIGOPAGARCAB = 5").toInt(), 3);
    EXPECT_EQ(Contar("DOVRAACERTOCP", "CODIGOACERTO = ? and OPERACAOACERTO = 1", {acerto}), 1);
    QSqlQuery b = nDMConexao().Executar("select VALORBAIXA, VALORMULTABAIXA, VALORDESCBAIXA, CODIGOACERTO from DOVRACONTAPAGARBAIXA");
    ASSERT_TRUE(b.next());
    EXPECT_EQ(Dec(b.value(0)), "100.00");
    EXPECT_EQ(Dec(b.value(1)), "2.00");
    EXPECT_EQ(Dec(b.value(2)), "5.00");
    EXPECT_EQ(b.value(3).toInt(), acerto);
    b.finish();
    EXPECT_EQ(Valor("select ORIGEMDADO from DOVRAACERTO where CODIGOACERTO = ?", {acerto}).toInt(), 2);
    EXPECT_EQ(Dec(Valor("select VALORACERTO from DOVRAACERTO where CODIGOACERTO = ?", {acerto})), "102.00");

    // Loaded again, the lines are the ones saved.
    TTransacao l;
    l.CodigoEscrit = 1;
    l.CodigoTransacao = acerto;
    l.CarregarTransacao();
    ASSERT_TRUE(l.ListaMensagens.isEmpty());
    ASSERT_EQ(l.Origem().size(), 1u);
    EXPECT_EQ(l.OrigemCalc().size(), 2u);
    EXPECT_EQ(l.Destino().size(), 1u);
    EXPECT_TRUE(l.Origem()[0]->TemTitulo);
    EXPECT_EQ(l.Origem()[0]->Multa.toString(2), "2.00");
    EXPECT_EQ(l.FinalidadeAcerto, 2);
    EXPECT_TRUE(l.TotalDiferenca().isZero());

    l.Deletar();
    ASSERT_TRUE(l.OperacaoSucesso) << Textos(l).join('\n').toStdString();
    EXPECT_EQ(Dec(Valor("select SALDOPAG from DOVRACONTAPAGAR where CODIGOPAGARCAB = 5")), "100.00");
    EXPECT_EQ(Valor("select SITUACAOPAG from DOVRACONTAPAGAR where CODIGOPAGARCAB = 5").toInt(), 1);
    EXPECT_EQ(Valor("select SITUACAOPAG from DOVRACONTAPAGARCAB where CODIGOPAGARCAB = 5").toInt(), 1);
    for (const char* tabela : {"DOVRAACERTO", "DOVRAACERTOCX", "DOVRACAIXA", "DOVRAACERTOCP", "DOVRACONTAPAGARBAIXA"})
        EXPECT_EQ(Contar(tabela), 0) << tabela;
}

TEST_F(TesteTransacaoEntidade, SalvarDeNovoSubstituiOQueGravouERecusaDadosAlterados)
{
    Pagar(5, "100.00");
    TTransacao t;
    Pagamento(t, 5, "60.00", "60.00");
    t.Salvar();
    ASSERT_TRUE(t.OperacaoSucesso) << Textos(t).join('\n').toStdString();
    EXPECT_EQ(Valor("select SITUACAOPAG from DOVRACONTAPAGAR").toInt(), 2);

    // The same transaction, now settling 80.00: the 60.00 it settled counts
    // as open again.
    TTransacao l;
    l.CodigoEscrit = 1;
    l.CodigoTransacao = t.CodigoTransacao;
    l.CarregarTransacao();
    l.Origem()[0]->SetValorConta(D("80.00"));
    l.Destino()[0]->SetValorConta(D("80.00"));
    l.Salvar();
    ASSERT_TRUE(l.OperacaoSucesso) << Textos(l).join('\n').toStdString();
    EXPECT_EQ(Contar("DOVRAACERTO"), 1);
    EXPECT_EQ(Contar("DOVRACAIXA"), 2);
    EXPECT_EQ(Contar("DOVRACONTAPAGARBAIXA"), 1);
    EXPECT_EQ(Dec(Valor("select SALDOPAG from DOVRACONTAPAGAR")), "20.00");

    // Another desktop saved it meanwhile: the copy loaded before is refused
    // and nothing changes.
    ExecutarOutroDesktop("update DOVRAACERTO set DATAHORAALTERACAO = ? where CODIGOACERTO = ?",
                         {QDateTime(QDate(2030, 1, 1), QTime(10, 0)), l.CodigoTransacao});
    l.Destino()[0]->SetValorConta(D("100.00"));
    l.Origem()[0]->SetValorConta(D("100.00"));
    l.Salvar();
    EXPECT_FALSE(l.OperacaoSucesso);
    EXPECT_EQ(Textos(l), QStringList{"Registro alterado por outro usuário. Atualize os dados e tente novamente."});
    EXPECT_EQ(Dec(Valor("select SALDOPAG from DOVRACONTAPAGAR")), "20.00");
}

TEST_F(TesteTransacaoEntidade, OrigensDiferentesDosDestinosNaoGravamNada)
{
    TTransacao t;
    t.CodigoEscrit = 1;
    t.DataTransacao = QDate(2024, 3, 10);
    t.FinalidadeAcerto = 3;
    t.AddOrigem().SetCodigoConta(10);
    t.Origem()[0]->SetValorConta(D("100.00"));
    t.AddDestino().SetCodigoConta(30);
    t.Destino()[0]->SetValorConta(D("90.00"));
    t.ValidarTransacao();
    EXPECT_EQ(Textos(t), QStringList{TTransacao::MsgNaoBalanceada().arg("100,00", "90,00", "10,00")});
    t.Salvar();
    EXPECT_FALSE(t.OperacaoSucesso);
    EXPECT_EQ(t.CodigoTransacao, 0);
    EXPECT_EQ(Contar("DOVRAACERTO"), 0);
    EXPECT_EQ(Contar("DOVRACAIXA"), 0);
}

TEST_F(TesteTransacaoEntidade, ChecagensDaTransacao)
{
    Pagar(5, "100.00", "50.00");
    struct Caso {
        const char* nome;
        std::function<void(TTransacao&)> alterar;
        QString esperado;
    };
    const Caso casos[] = {
        {"antes do inicio do caixa", [](TTransacao& t) { t.DataTransacao = QDate(2023, 12, 31); },
         TDovraMensagens::DataMenorQueInicialControleCaixa()},
        {"conta sintetica", [](TTransacao& t) { t.Destino()[0]->SetCodigoConta(1); },
         "Conta 1: " + TDovraMensagens::TipoContaSintetica()},
        {"conta de outro escritorio", [](TTransacao& t) { t.Destino()[0]->SetCodigoConta(50); },
         "Conta 50: " + TTransacao::MsgContaOutroEscritorio()},
        {"moeda sem cotacao", [](TTransacao& t) { t.Destino()[0]->SetCodigoConta(40); },
         "Conta 40: " + TDovraMensagens::MoedaSemCotacao("Dólar", QDate(2024, 3, 10))},
        {"rateio diferente",
         [](TTransacao& t) {
             t.Destino()[0]->AddRateioCC(1, D("30.00"));
             t.Destino()[0]->AddRateioCC(2, D("10.00"));
         },
         "Conta 10: " + TTransacao::MsgRateioDifereConta()},
        {"cheques diferentes",
         [](TTransacao& t) {
             TnCheque c;
             c.Valor = D("10.00");
             t.Destino()[0]->AddCheque(c);
         },
         "Conta 10: " + TTransacao::MsgChequesDiferem()},
        {"baixa acima do saldo",
         [](TTransacao& t) {
             t.Origem()[0]->SetValorConta(D("60.00"));
             t.Destino()[0]->SetValorConta(D("60.00"));
         },
         "Título 5/1: " + TDovraMensagens::ContaMaiorQueTitulo() + " Saldo em aberto: 50,00."},
        {"valor zero", [](TTransacao& t) { t.Destino()[0]->SetValorConta(Decimal()); },
         "Conta 10: " + TDovraMensagens::ZeroNegativo()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TTransacao t;
        Pagamento(t, 5, "50.00", "50.00");
        c.alterar(t);
        t.ValidarTransacao();
        EXPECT_TRUE(Textos(t).contains(c.esperado)) << Textos(t).join('\n').toStdString();
    }
    // The same transaction as it is: no message; with the quotation the
    // dollar account passes.
    Inserir("DOVRACOTACAO", {{"CODIGOMOEDA", 2}, {"DATACOTACAO", QDate(2024, 3, 10)}, {"VALORCOTACAO", "5.1"}});
    TTransacao t;
    Pagamento(t, 5, "50.00", "50.00");
    t.Destino()[0]->SetCodigoConta(40);
    t.ValidarTransacao();
    EXPECT_TRUE(t.ListaMensagens.isEmpty()) << Textos(t).join('\n').toStdString();
    EXPECT_EQ(Contar("DOVRAACERTO"), 0);
}

// A movement of `origem` out of account 10 into `conta` (dollar account 40
// or plain account 20) at `valor` quoted `cotacao`.
void MovimentoEntreContas(TTransacao& t, int conta, const char* valor, const char* cotacao, const char* origem = "100.00")
{
    t.CodigoEscrit = 1;
    t.DataTransacao = QDate(2024, 3, 10);
    t.FinalidadeAcerto = 3;
    t.TipoAcerto = 1;
    t.TipoMovCaixaOrg = -1;
    t.TipoMovCaixaDst = 1;
    TConta& o = t.AddOrigem();
    o.SetCodigoConta(10);
    o.SetValorConta(D(origem));
    TConta& d = t.AddDestino();
    d.SetCodigoConta(conta);
    d.SetValorConta(D(valor));
    d.Cotacao = D(cotacao);
}

TEST_F(TesteTransacaoEntidade, LinhaEmMoedaSomaValorVezesCotacao)
{
    const struct {
        int conta;
        const char *valor, *cotacao, *destino, *diferenca;
    } casos[] = {
        {40, "25.00", "4", "100.00", "0.00"},
        {40, "24.99", "4", "99.96", "-0.04"},
        {40, "10.00", "4.123456", "41.23", "-58.77"},
        {40, "10.00", "5.1", "51.00", "-49.00"},
        // A quotation left on a line of an account in the office's money is not applied.
        {20, "25.00", "4", "25.00", "-75.00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.valor) + " x " + c.cotacao);
        TTransacao t;
        MovimentoEntreContas(t, c.conta, c.valor, c.cotacao);
        t.RecalcularTotais();
        EXPECT_EQ(t.TotalOrigem().toString(2), "100.00");
        EXPECT_EQ(t.TotalDestino().toString(2), c.destino);
        EXPECT_EQ(t.TotalDiferenca().toString(2), c.diferenca);
    }
}

TEST_F(TesteTransacaoEntidade, LinhaEmMoedaGravaELeDeVoltaBalanceada)
{
    Inserir("DOVRACOTACAO", {{"CODIGOMOEDA", 2}, {"DATACOTACAO", QDate(2024, 3, 10)}, {"VALORCOTACAO", "4.000000"}});
    TTransacao t;
    MovimentoEntreContas(t, 40, "25.00", "4");
    t.Salvar();
    ASSERT_TRUE(t.OperacaoSucesso) << Textos(t).join('\n').toStdString();
    const int acerto = t.CodigoTransacao;
    // The lines keep their own values; the transaction's value is in the office's money.
    const std::set<LinhaCaixa> esperado = {{10, -1, "100.00"}, {40, 1, "25.00"}};
    EXPECT_EQ(Caixa(acerto), esperado);
    EXPECT_EQ(Dec(Valor("select VALORACERTO from DOVRAACERTO where CODIGOACERTO = ?", {acerto})), "100.00");

    TTransacao l;
    l.CodigoEscrit = 1;
    l.CodigoTransacao = acerto;
    l.CarregarTransacao();
    ASSERT_TRUE(l.ListaMensagens.isEmpty());
    ASSERT_EQ(l.Destino().size(), 1u);
    EXPECT_EQ(l.Destino()[0]->Cotacao, D("4"));
    EXPECT_EQ(l.TotalDestino().toString(2), "100.00");
    EXPECT_TRUE(l.TotalDiferenca().isZero());
    l.Salvar();
    EXPECT_TRUE(l.OperacaoSucesso) << "saved again unchanged: " << Textos(l).join('\n').toStdString();

    // Unbalanced at the quotation: refused, nothing stored.
    TTransacao u;
    MovimentoEntreContas(u, 40, "100.00", "4");
    u.Salvar();
    EXPECT_FALSE(u.OperacaoSucesso);
    EXPECT_EQ(Contar("DOVRAACERTO"), 1);
}

TEST_F(TesteTransacaoEntidade, DataDeDevolucaoDoTrocoVoltaComALinha)
{
    TTransacao t;
    MovimentoEntreContas(t, 20, "100.00", "1");
    t.Origem()[0]->DataDevTroco = QDate(2024, 3, 15);
    t.Salvar();
    ASSERT_TRUE(t.OperacaoSucesso) << Textos(t).join('\n').toStdString();
    const int acerto = t.CodigoTransacao;
    EXPECT_EQ(Valor("select DATADEVTROCO from DOVRAACERTOCX where CODIGOACERTO = ? and ORIGEMCAIXA = 1", {acerto}).toDate(),
              QDate(2024, 3, 15));
    EXPECT_TRUE(Valor("select DATADEVTROCO from DOVRAACERTOCX where CODIGOACERTO = ? and ORIGEMCAIXA = 2", {acerto}).isNull());

    TTransacao l;
    l.CodigoEscrit = 1;
    l.CodigoTransacao = acerto;
    l.CarregarTransacao();
    ASSERT_EQ(l.Origem().size(), 1u);
    ASSERT_EQ(l.Destino().size(), 1u);
    EXPECT_EQ(l.Origem()[0]->DataDevTroco, QDate(2024, 3, 15));
    EXPECT_FALSE(l.Destino()[0]->DataDevTroco.isValid());
    // Changed and saved again, the new day replaces the old one.
    l.Origem()[0]->DataDevTroco = QDate(2024, 3, 20);
    l.TemAlteracao = true;
    l.Salvar();
    ASSERT_TRUE(l.OperacaoSucesso) << Textos(l).join('\n').toStdString();
    TTransacao r;
    r.CodigoEscrit = 1;
    r.CodigoTransacao = acerto;
    r.CarregarTransacao();
    ASSERT_EQ(r.Origem().size(), 1u);
    EXPECT_EQ(r.Origem()[0]->DataDevTroco, QDate(2024, 3, 20));
}

TEST_F(TesteTransacaoEntidade, RecebimentoDeTituloDoFaturamentoCriaORecebimento)
{
    Inserir("CONTARECEBER", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "A15"}, {"CODIGOCLIENTE", 9},
                             {"DATAEMISSAOCR", QDate(2024, 3, 1)}, {"DATAVCTOCR", QDate(2024, 3, 20)}, {"VALORCR", "100.00"},
                             {"STATUSCR", 1}, {"CODIGOCAIXAPLANO", 30}, {"CODIGOUSUARIO", 1},
                             {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(9, 0))}, {"ORIGEMDADO", 2}});
    TTransacao t;
    t.CodigoEscrit = 1;
    t.DataTransacao = QDate(2024, 3, 12);
    t.FinalidadeAcerto = 1;
    t.TipoAcerto = 7;
    TConta& o = t.AddOrigem();
    o.SetCodigoConta(30);
    o.SetValorConta(D("100.00"));
    o.TemTitulo = true;
    o.Titulo.TitOrigem = otContaReceberFat;
    o.Titulo.CodigoTitulo = QStringLiteral("A15");
    TConta& d = t.AddDestino();
    d.SetCodigoConta(10);
    d.SetValorConta(D("100.00"));
    EXPECT_TRUE(t.EhRecebimentoFaturamento());
    t.Salvar();
    ASSERT_TRUE(t.OperacaoSucesso) << Textos(t).join('\n').toStdString();

    QSqlQuery q = nDMConexao().Executar("select SEQCR, ORIGEMDADO, VALORRCTOCR, DATARCTOCR from CONTARECEBIDA "
                                        "where CODIGOESCRIT = 1 and NUMERODCTOCR = 'A15'");
    ASSERT_TRUE(q.next());
    const int seq = q.value(0).toInt();
    EXPECT_EQ(q.value(1).toInt(), 4);
    EXPECT_EQ(Dec(q.value(2)), "100.00");
    EXPECT_EQ(q.value(3).toDate(), QDate(2024, 3, 12));
    q.finish();
    EXPECT_EQ(Valor("select STATUSCR from CONTARECEBER where NUMERODCTOCR = 'A15'").toInt(), 3);
    EXPECT_EQ(Contar("DOVRAACERTOCXFINCR", "CODIGOACERTO = ? and NUMERODCTOCR = 'A15' and SEQCR = ?", {t.CodigoTransacao, seq}), 1);
    EXPECT_EQ(Valor("select TIPOACERTO from DOVRAACERTO").toInt(), 7);

    TTransacao l;
    l.CodigoEscrit = 1;
    l.CodigoTransacao = t.CodigoTransacao;
    l.CarregarTransacao();
    EXPECT_TRUE(l.PossuiTituloOriginalmente(QStringLiteral("A15")));
    l.Deletar();
    ASSERT_TRUE(l.OperacaoSucesso) << Textos(l).join('\n').toStdString();
    EXPECT_EQ(Valor("select STATUSCR from CONTARECEBER where NUMERODCTOCR = 'A15'").toInt(), 1);
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
    EXPECT_EQ(Contar("DOVRAACERTOCXFINCR"), 0);
    EXPECT_EQ(Contar("DOVRAACERTO"), 0);
}

// A stored billing receipt keeps only its detailed lines; reloading it makes
// the unified line again, with the amount received and the extras, and the
// unified view shows one line of the title's amount.
TEST_F(TesteTransacaoEntidade, RecebimentoDoFaturamentoRecarregadoRefazUnificada)
{
    Inserir("CONTARECEBER", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "A15"}, {"CODIGOCLIENTE", 9},
                             {"DATAEMISSAOCR", QDate(2024, 3, 1)}, {"DATAVCTOCR", QDate(2024, 3, 20)}, {"VALORCR", "100.00"},
                             {"STATUSCR", 1}, {"CODIGOCAIXAPLANO", 30}, {"CODIGOUSUARIO", 1},
                             {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(9, 0))}, {"ORIGEMDADO", 2}});
    Inserir("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                              {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"CODIGOCAIXAPLANORCTOJURO", 32}});
    TTransacao t;
    t.CodigoEscrit = 1;
    t.DataTransacao = QDate(2024, 3, 12);
    t.FinalidadeAcerto = 1;
    t.TipoAcerto = 7;
    t.TipoMovCaixaOrg = -1;
    t.TipoMovCaixaDst = 1;
    auto u = std::make_shared<TConta>();
    u->OrigemCaixa = 1;
    u->TipoMovimento = -1;
    u->SetCodigoConta(30);
    u->SetValorConta(D("100.00"));
    u->Juro = D("5.00");
    u->TemTitulo = true;
    u->Titulo.TitOrigem = otContaReceberFat;
    u->Titulo.CodigoTitulo = QStringLiteral("A15");
    // 60,00 and 50,00 on two services, 10,00 withheld.
    for (const auto& [conta, movimento, valor] : {LinhaCaixa{30, -1, "60.00"}, LinhaCaixa{33, -1, "50.00"},
                                                  LinhaCaixa{31, 1, "10.00"}}) {
        TConta& o = t.AddOrigem();
        o.SetCodigoConta(conta);
        o.TipoMovimento = movimento;
        o.SetValorConta(D(valor.toLatin1().constData()));
        o.TemTitulo = true;
        o.Titulo = u->Titulo;
        o.ContaUnificada = u;
    }
    TConta& d = t.AddDestino();
    d.SetCodigoConta(10);
    d.SetValorConta(D("105.00"));
    t.RecalcularTotais();
    t.Salvar();
    ASSERT_TRUE(t.OperacaoSucesso) << Textos(t).join('\n').toStdString();
    // One receipt of the title: what was received and its interest.
    QSqlQuery q = nDMConexao().Executar("select VALORRCTOCR, JURORCTOCR from CONTARECEBIDA "
                                        "where CODIGOESCRIT = 1 and NUMERODCTOCR = 'A15'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Dec(q.value(0)), "100.00");
    EXPECT_EQ(Dec(q.value(1)), "5.00");
    EXPECT_FALSE(q.next()) << "one receipt for the title's lines";
    q.finish();

    TTransacao l;
    l.CodigoEscrit = 1;
    l.CodigoTransacao = t.CodigoTransacao;
    l.CarregarTransacao();
    ASSERT_EQ(l.Origem().size(), 3u);
    const std::shared_ptr<TConta> r = l.Origem()[0]->ContaUnificada;
    ASSERT_TRUE(r) << "the detailed lines point to a unified line again";
    for (const auto& o : l.Origem()) EXPECT_EQ(o->ContaUnificada, r);
    EXPECT_EQ(r->ValorConta, D("100.00"));
    EXPECT_EQ(r->Juro, D("5.00"));
    EXPECT_EQ(r->CodigoConta, 30);
    EXPECT_EQ(r->Titulo.CodigoTitulo, "A15");
    const QList<TConta> vista = l.PegarContasUnificadas();
    ASSERT_EQ(vista.size(), 1);
    EXPECT_EQ(vista[0].ValorConta, D("100.00"));
    // The interest's computed line stays one line of 5,00 on the next totals.
    l.RecalcularTotais();
    QStringList calculadas;
    for (const auto& c : l.OrigemCalc())
        if (c->Viva()) calculadas << QStringLiteral("%1 %2").arg(c->TipoCalculo).arg(c->ValorConta.toString(2));
    EXPECT_EQ(calculadas, QStringList{"1 5.00"});
}

TEST_F(TesteTransacaoEntidade, RecebimentoDeParcelaDoModuloEJurosNaConfiguracao)
{
    SetProduto(2);
    Inserir("DOVRACONTARECEBERCAB", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 20}, {"CODIGOPESSOAFIN", 7},
                                     {"DATALANCAMENTORECCAB", QDate(2024, 2, 1)}, {"CODIGOCONTA", 30}, {"TIPOVENCTOCAB", 0},
                                     {"PARCELASCAB", 1}, {"DATAVENCTORECCAB", QDate(2024, 3, 1)}, {"VALORRECCAB", "80.00"}});
    Inserir("DOVRACONTARECEBER", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 20}, {"CODIGORECEBER", 3}, {"CODIGOPESSOAFIN", 7},
                                  {"DATALANCAMENTOREC", QDate(2024, 2, 1)}, {"DATAVENCIMENTOREC", QDate(2024, 3, 1)},
                                  {"VALORREC", "80.00"}, {"SALDOREC", "80.00"}, {"CODIGOCONTA", 30}, {"SITUACAOREC", 1}});
    TTransacao t;
    t.CodigoEscrit = 1;
    t.DataTransacao = QDate(2024, 3, 15);
    t.FinalidadeAcerto = 1;
    TConta& o = t.AddOrigem();
    o.SetCodigoConta(30);
    o.SetValorConta(D("80.00"));
    o.Juro = D("1.50");
    o.Tarifa = D("2.00");
    o.TemTitulo = true;
    o.Titulo.TitOrigem = otContaReceberDovra;
    o.Titulo.CodigoCabecalho = QStringLiteral("20");
    o.Titulo.CodigoTitulo = QStringLiteral("3");
    t.AddDestino().SetCodigoConta(10);
    t.Destino()[0]->SetValorConta(D("79.50"));
    t.Salvar();
    ASSERT_TRUE(t.OperacaoSucesso) << Textos(t).join('\n').toStdString();
    // Receipt: interest credited on the receipts' interest account, the fee
    // debited on theirs.
    const std::set<LinhaCaixa> esperado = {{30, -1, "80.00"}, {32, -1, "1.50"}, {34, 1, "2.00"}, {10, 1, "79.50"}};
    EXPECT_EQ(Caixa(t.CodigoTransacao), esperado);
    EXPECT_EQ(Valor("select SITUACAOREC from DOVRACONTARECEBER").toInt(), 3);
    EXPECT_EQ(Contar("DOVRAACERTOCR", "CODIGORECEBERCAB = 20 and CODIGORECEBER = 3 and OPERACAOACERTO = 1"), 1);
    EXPECT_EQ(Contar("DOVRACONTARECEBERBAIXA", "VALORBAIXA = 80"), 1);
}

TEST_F(TesteTransacaoEntidade, ChequesRecebidoERepassado)
{
    auto recebimento = [](TTransacao& t) {
        t.CodigoEscrit = 1;
        t.DataTransacao = QDate(2024, 3, 10);
        t.FinalidadeAcerto = 3;
        t.AddOrigem().SetCodigoConta(30);
        t.Origem()[0]->SetValorConta(D("50.00"));
        TConta& d = t.AddDestino();
        d.SetCodigoConta(11);
        d.SetValorConta(D("50.00"));
        TnCheque c;
        c.NumeroCheque = 123;
        c.Valor = D("50.00");
        c.TipoCheque = 2;
        c.StatusCheque = 1;
        d.AddCheque(c);
    };
    TTransacao a;
    recebimento(a);
    a.Salvar();
    ASSERT_TRUE(a.OperacaoSucesso) << Textos(a).join('\n').toStdString();
    const int cheque = Valor("select CODIGOCHEQUE from DOVRACHEQUE").toInt();
    EXPECT_EQ(Valor("select STATUSCHEQUE from DOVRACHEQUE").toInt(), 1);
    EXPECT_EQ(Contar("CHEQUEDETALHE", "CODIGOACERTO = ?", {a.CodigoTransacao}), 1);
    EXPECT_EQ(Contar("DOVRAACERTOCH", "CODIGOACERTO = ? and CODIGOCHEQUE = ?", {a.CodigoTransacao, cheque}), 1);

    // A later payment passes it on.
    TTransacao b;
    b.CodigoEscrit = 1;
    b.DataTransacao = QDate(2024, 3, 11);
    b.FinalidadeAcerto = 2;
    b.TipoMovCaixaOrg = 1;
    b.TipoMovCaixaDst = -1;
    b.AddOrigem().SetCodigoConta(20);
    b.Origem()[0]->SetValorConta(D("50.00"));
    TConta& d = b.AddDestino();
    d.SetCodigoConta(11);
    d.SetValorConta(D("50.00"));
    TnCheque r;
    r.CodigoCheque = cheque;
    r.Repassado = true;
    r.Valor = D("50.00");
    d.AddCheque(r);
    b.Salvar();
    ASSERT_TRUE(b.OperacaoSucesso) << Textos(b).join('\n').toStdString();
    EXPECT_EQ(Valor("select STATUSCHEQUE from DOVRACHEQUE").toInt(), 5);

    // The first cannot go while the later one moved its cheque.
    TTransacao la;
    la.CodigoEscrit = 1;
    la.CodigoTransacao = a.CodigoTransacao;
    la.CarregarTransacao();
    la.Deletar();
    EXPECT_FALSE(la.OperacaoSucesso);
    EXPECT_EQ(Textos(la), QStringList{TTransacao::MsgChequeMovimentado().arg(cheque).arg(b.CodigoTransacao)});

    TTransacao lb;
    lb.CodigoEscrit = 1;
    lb.CodigoTransacao = b.CodigoTransacao;
    lb.CarregarTransacao();
    ASSERT_EQ(lb.Destino()[0]->Cheques.size(), 1);
    EXPECT_TRUE(lb.Destino()[0]->Cheques[0].Repassado);
    lb.Deletar();
    ASSERT_TRUE(lb.OperacaoSucesso) << Textos(lb).join('\n').toStdString();
    EXPECT_EQ(Valor("select STATUSCHEQUE from DOVRACHEQUE").toInt(), 1);
    EXPECT_EQ(Contar("CHEQUEDETALHE"), 1);

    la.ListaMensagens.clear();
    la.Deletar();
    ASSERT_TRUE(la.OperacaoSucesso) << Textos(la).join('\n').toStdString();
    EXPECT_EQ(Contar("DOVRACHEQUE"), 0);
    EXPECT_EQ(Contar("CHEQUEDETALHE"), 0);
    EXPECT_EQ(Contar("DOVRAACERTOCH"), 0);
}

TEST_F(TesteTransacaoEntidade, ContabilizacaoDentroDaGravacao)
{
    nDMConexao().Executar("update DOVRACFGFINANCEIRO set CONTABILIZA = '2' where CODIGOESCRIT = 1");
    Pagar(5, "100.00");
    // Its accounts have no accounting table: a notice, never a failure.
    {
        TTransacao t;
        Pagamento(t, 5, "40.00", "40.00");
        t.Salvar();
        ASSERT_TRUE(t.OperacaoSucesso) << Textos(t).join('\n').toStdString();
        ASSERT_EQ(t.ListaMensagens.size(), 1);
        EXPECT_EQ(t.ListaMensagens[0].Tipo, ntMsgAviso);
        EXPECT_TRUE(t.ListaMensagens[0].Texto.contains("tabela contábil")) << t.ListaMensagens[0].Texto.toStdString();
        EXPECT_EQ(Contar("DOVRALCTOCTB"), 0);
    }
    TTransacao::SetClasseContabilizacao(QStringLiteral("TnTesteContabilTransacao"));
    TTransacao t;
    Pagamento(t, 5, "60.00", "58.00", "0", "2.00");
    t.Salvar();
    ASSERT_TRUE(t.OperacaoSucesso) << Textos(t).join('\n').toStdString();
    EXPECT_EQ(Contar("DOVRAACERTOCTB", "CODIGOACERTO = ?", {t.CodigoTransacao}), 3);
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 3);
    t.Deletar();
    ASSERT_TRUE(t.OperacaoSucesso) << Textos(t).join('\n').toStdString();
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 0);
    EXPECT_EQ(Contar("DOVRAACERTOCTB"), 0);
}

TEST_F(TesteTransacaoEntidade, PagamentoERecebimentoGravadosVinculamSeusLancamentos)
{
    // Accounts 20 (payables) and 30 (receivables) take table 7, which debits
    // 9001 and credits 9002 by the line's value; cash account 10 takes table
    // 8, which has no rule.
    SetProduto(2);
    nDMConexao().Executar("update DOVRACFGFINANCEIRO set CONTABILIZA = '1' where CODIGOESCRIT = 1");
    Inserir("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório 1"}, {"CODIGOEMPRESA", 3}, {"CODIGOESTAB", 4}});
    for (int tabela : {7, 8}) Inserir("TABELACTB", {{"CODIGOTABELACTB", tabela}, {"DESCRTABELACTB", "T"}, {"CODIGOMODULO", 51}});
    for (const auto& [regra, natureza, conta] : {std::tuple{1, 1, 9001}, std::tuple{2, -1, 9002}})
        Inserir("TABELACTBREGRA", {{"CODIGOTABELACTB", 7}, {"CODIGOREGRA", regra}, {"ORIGEMCONTACTB", 0}, {"NATUREZAREGRA", natureza},
                                   {"CODIGOEMPRESA", 3}, {"CONTACTB", conta}, {"CODIGOHISTORICO", 1}, {"REGRAVALOR", "VALOR"}});
    for (const auto& [conta, tabela] : {std::pair{20, 7}, std::pair{30, 7}, std::pair{10, 8}})
        Inserir("DOVRACONTATABELACTB", {{"CODIGOCONTA", conta}, {"TIPOCONTACTB", 1}, {"CODIGOTABELACTB", tabela}});
    const auto vinculados = [](int acerto) {
        QStringList r;
        QSqlQuery q = nDMConexao().Executar(
            "select C.CONTACTBDEB, C.CONTACTBCRED, C.VALORLCTOCTB from DOVRAACERTOCTB L join DOVRALCTOCTB C "
            "on C.CODIGOESCRIT = L.CODIGOESCRIT and C.DOVRACHAVELCTOCTB = L.DOVRACHAVELCTOCTB where L.CODIGOACERTO = ?",
            {acerto});
        while (q.next()) r << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), Dec(q.value(2)));
        return r;
    };

    Pagar(5, "40.00");
    TTransacao p;
    Pagamento(p, 5, "40.00", "40.00");
    p.Salvar();
    ASSERT_TRUE(p.OperacaoSucesso) << Textos(p).join('\n').toStdString();
    EXPECT_TRUE(p.ListaMensagens.isEmpty()) << Textos(p).join('\n').toStdString();
    EXPECT_EQ(vinculados(p.CodigoTransacao), QStringList{"9001 9002 40.00"});

    Inserir("DOVRACONTARECEBERCAB", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 20}, {"CODIGOPESSOAFIN", 7},
                                     {"DATALANCAMENTORECCAB", QDate(2024, 2, 1)}, {"CODIGOCONTA", 30}, {"TIPOVENCTOCAB", 0},
                                     {"PARCELASCAB", 1}, {"DATAVENCTORECCAB", QDate(2024, 3, 1)}, {"VALORRECCAB", "80.00"}});
    Inserir("DOVRACONTARECEBER", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 20}, {"CODIGORECEBER", 3}, {"CODIGOPESSOAFIN", 7},
                                  {"DATALANCAMENTOREC", QDate(2024, 2, 1)}, {"DATAVENCIMENTOREC", QDate(2024, 3, 1)},
                                  {"VALORREC", "80.00"}, {"SALDOREC", "80.00"}, {"CODIGOCONTA", 30}, {"SITUACAOREC", 1}});
    TTransacao r;
    r.CodigoEscrit = 1;
    r.DataTransacao = QDate(2024, 3, 15);
    r.FinalidadeAcerto = 1;
    TConta& o = r.AddOrigem();
    o.SetCodigoConta(30);
    o.SetValorConta(D("80.00"));
    o.TemTitulo = true;
    o.Titulo.TitOrigem = otContaReceberDovra;
    o.Titulo.CodigoCabecalho = QStringLiteral("20");
    o.Titulo.CodigoTitulo = QStringLiteral("3");
    r.AddDestino().SetCodigoConta(10);
    r.Destino()[0]->SetValorConta(D("80.00"));
    r.Salvar();
    ASSERT_TRUE(r.OperacaoSucesso) << Textos(r).join('\n').toStdString();
    EXPECT_TRUE(r.ListaMensagens.isEmpty()) << Textos(r).join('\n').toStdString();
    EXPECT_EQ(vinculados(r.CodigoTransacao), QStringList{"9001 9002 80.00"});
}

TEST_F(TesteTransacaoEntidade, ListaDeTitulosGravaPagaAVistaERecusaRemoverBaixados)
{
    Inserir("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 9}, {"CODIGOPESSOAFIN", 7},
                                   {"DATALANCAMENTOPAGCAB", QDate(2024, 3, 1)}, {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 2},
                                   {"PARCELASCAB", 0}, {"DATAVENCTOPAGCAB", QDate(2024, 3, 5)}, {"VALORPAGCAB", 0}});
    TnListaTitulos lista;
    lista.TipoTitulo = 2;
    lista.CodigoEscrit = 1;
    lista.CodigoCabecalho = 9;
    for (int p : {1, 2}) {
        TnTitulosFinanceiro x;
        x.Parcela = p;
        x.CodigoConta = 20;
        x.CodigoContaCaixa = 10;
        x.CodigoPessoaFin = 7;
        x.Lancamento = QDate(2024, 3, 1);
        x.Vencimento = QDate(2024, 3, 5 * p);
        x.Valor = D("50.00");
        lista.Titulos << x;
    }
    lista.Salvar();
    ASSERT_TRUE(lista.Erro.isEmpty()) << lista.Erro.toStdString();
    EXPECT_EQ(Contar("DOVRACONTAPAGAR", "CODIGOPAGARCAB = 9 and SITUACAOPAG = 1 and SALDOPAG = 50"), 2);
    EXPECT_EQ(Valor("select PARCELASCAB from DOVRACONTAPAGARCAB where CODIGOPAGARCAB = 9").toInt(), 2);
    EXPECT_EQ(Dec(Valor("select VALORPAGCAB from DOVRACONTAPAGARCAB where CODIGOPAGARCAB = 9")), "100.00");
    EXPECT_EQ(lista.Titulos[1].CodigoTitulo, "2");

    // Paying the first at once.
    TnListaTitulos agora;
    agora.CodigoEscrit = 1;
    agora.CodigoCabecalho = 9;
    agora.Titulos << lista.Titulos[0];
    const QList<int> feitas = TnIntegracaoFinDovraPgtoAVista().GerarIntegracao(agora);
    ASSERT_EQ(feitas.size(), 1);
    EXPECT_EQ(Valor("select SITUACAOPAG from DOVRACONTAPAGAR where CODIGOPAGARCAB = 9 and CODIGOPAGAR = 1").toInt(), 3);
    EXPECT_EQ(Valor("select SITUACAOPAG from DOVRACONTAPAGARCAB where CODIGOPAGARCAB = 9").toInt(), 2);
    EXPECT_EQ(Valor("select ORIGEMDADO from DOVRAACERTO where CODIGOACERTO = ?", {feitas[0]}).toInt(), 1);
    const std::set<LinhaCaixa> esperado = {{20, 1, "50.00"}, {10, -1, "50.00"}};
    EXPECT_EQ(Caixa(feitas[0]), esperado);

    lista.RemoverTitulos();
    EXPECT_EQ(lista.Erro, TnListaTitulos::MsgTituloBaixado());
    EXPECT_EQ(Contar("DOVRACONTAPAGAR", "CODIGOPAGARCAB = 9"), 2);
    TTransacao t;
    t.CodigoEscrit = 1;
    t.CodigoTransacao = feitas[0];
    t.Deletar();
    ASSERT_TRUE(t.OperacaoSucesso);
    lista.RemoverTitulos();
    EXPECT_TRUE(lista.Erro.isEmpty()) << lista.Erro.toStdString();
    EXPECT_EQ(Contar("DOVRACONTAPAGAR", "CODIGOPAGARCAB = 9"), 0);
}

// Two desktops settling the same last 60.00 at once: one saves, the other is
// refused and nothing of it stays.
class TesteTransacaoDesktops : public BaseTransacaoEntidade {
protected:
    bool BancoCompartilhado() const override { return true; }
};

TEST_F(TesteTransacaoDesktops, MesmoSaldoAoMesmoTempoUmaRecusada)
{
    Pagar(5, "100.00", "60.00");
    Inserir("DOVRACONTAPAGARBAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 5}, {"CODIGOPAGAR", 1}, {"CODIGOPAGBAIXA", 1},
                                     {"DATALANCAMENTOBAIXA", QDate(2024, 3, 1)}, {"VALORBAIXA", "40.00"}});
    std::latch validados(2);
    std::vector<std::future<QStringList>> fs;
    for (int i = 0; i < 2; ++i) {
        fs.push_back(std::async(std::launch::async, [&] {
            bool chegou = false;
            try {
                TnDMConexao con;
                ConectarOutroDesktop(con, UrlBanco());
                TnConexaoAtual atual(con);
                TTransacao t;
                Pagamento(t, 5, "60.00", "60.00");
                t.ValidarTransacao();
                const QStringList antes = Textos(t);
                chegou = true;
                validados.arrive_and_wait();
                if (!antes.isEmpty()) return antes;
                t.Salvar();
                return t.OperacaoSucesso ? QStringList() : Textos(t);
            } catch (const EnException& e) {
                if (!chegou) validados.count_down();
                return QStringList{e.Message()};
            }
        }));
    }
    QList<QStringList> resultados;
    for (auto& f : fs) resultados << f.get();
    const int gravados = int(std::count_if(resultados.begin(), resultados.end(), [](const QStringList& r) { return r.isEmpty(); }));
    EXPECT_EQ(gravados, 1);
    for (const QStringList& r : resultados)
        if (!r.isEmpty()) {
            ASSERT_EQ(r.size(), 1);
            EXPECT_TRUE(r[0].contains(TDovraMensagens::ContaMaiorQueTitulo())) << r[0].toStdString();
        }
    EXPECT_EQ(Contar("DOVRAACERTO"), 1);
    EXPECT_EQ(Contar("DOVRACONTAPAGARBAIXA"), 2);
    EXPECT_EQ(Dec(Valor("select SALDOPAG from DOVRACONTAPAGAR")), "0.00");
    EXPECT_EQ(Valor("select SITUACAOPAG from DOVRACONTAPAGAR").toInt(), 3);
}

// One transaction per title: a payment of two instalments into one account.
class TesteTransacaoPorTitulo : public BaseTransacaoEntidade {
protected:
    static void Parcela(TTransacao& t, int cab, const char* valor, const char* multa, const char* desconto)
    {
        TConta& o = t.AddOrigem();
        o.SetCodigoConta(20);
        o.SetValorConta(D(valor));
        o.Multa = D(multa);
        o.Desconto = D(desconto);
        o.TemTitulo = true;
        o.Titulo.TitOrigem = otContaPagar;
        o.Titulo.TipoTitulo = -1;
        o.Titulo.CodigoCabecalho = QString::number(cab);
        o.Titulo.CodigoTitulo = QStringLiteral("1");
    }
    static void Cabecalho(TTransacao& t)
    {
        t.CodigoEscrit = 1;
        t.DataTransacao = QDate(2024, 3, 10);
        t.FinalidadeAcerto = 2;
        t.TipoMovCaixaOrg = 1;
        t.TipoMovCaixaDst = -1;
        t.GerarUmaTransacaoPorTitulo = true;
    }
};

TEST_F(TesteTransacaoPorTitulo, CadaTituloSuaTransacaoComSuaParteDoDestino)
{
    Pagar(5, "100.00");
    Pagar(6, "50.00");
    TTransacao t;
    Cabecalho(t);
    Parcela(t, 5, "100.00", "2.00", "0");
    Parcela(t, 6, "50.00", "0", "0");
    TConta& d = t.AddDestino();
    d.SetCodigoConta(10);
    d.SetValorConta(D("152.00"));
    t.Salvar();
    ASSERT_TRUE(t.OperacaoSucesso) << Textos(t).join('\n').toStdString();
    ASSERT_EQ(t.TransacoesGeradas, (QList<int>{1, 2}));
    EXPECT_EQ(Caixa(1), (std::set<LinhaCaixa>{{20, 1, "100.00"}, {21, 1, "2.00"}, {10, -1, "102.00"}}));
    EXPECT_EQ(Caixa(2), (std::set<LinhaCaixa>{{20, 1, "50.00"}, {10, -1, "50.00"}}));
    EXPECT_EQ(Valor("select CODIGOPAGARCAB from DOVRAACERTOCP where CODIGOACERTO = 1").toInt(), 5);
    EXPECT_EQ(Valor("select CODIGOPAGARCAB from DOVRAACERTOCP where CODIGOACERTO = 2").toInt(), 6);
    for (int cab : {5, 6}) {
        EXPECT_EQ(Dec(Valor("select SALDOPAG from DOVRACONTAPAGAR where CODIGOPAGARCAB = ?", {cab})), "0.00");
        EXPECT_EQ(Valor("select SITUACAOPAG from DOVRACONTAPAGARCAB where CODIGOPAGARCAB = ?", {cab}).toInt(), 3);
    }
    // What was stored is no longer in the entity: saving again stores nothing.
    EXPECT_TRUE(t.Origem().empty());
    t.Salvar();
    EXPECT_FALSE(t.OperacaoSucesso);
    EXPECT_EQ(Contar("DOVRAACERTO"), 2);
}

TEST_F(TesteTransacaoPorTitulo, DestinoEmMoedaRecebeCadaParteNaSuaMoeda)
{
    Pagar(5, "100.00");
    Pagar(6, "50.00");
    Inserir("DOVRACOTACAO", {{"CODIGOMOEDA", 2}, {"DATACOTACAO", QDate(2024, 3, 10)}, {"VALORCOTACAO", "4.000000"}});
    TTransacao t;
    Cabecalho(t);
    Parcela(t, 5, "100.00", "2.00", "0");
    Parcela(t, 6, "50.00", "0", "0");
    TConta& d = t.AddDestino();
    d.SetCodigoConta(40);
    d.Cotacao = D("4");
    d.SetValorConta(D("38.00"));   // 152,00 at 4,00
    t.Salvar();
    ASSERT_TRUE(t.OperacaoSucesso) << Textos(t).join('\n').toStdString();
    ASSERT_EQ(t.TransacoesGeradas, (QList<int>{1, 2}));
    EXPECT_EQ(Caixa(1), (std::set<LinhaCaixa>{{20, 1, "100.00"}, {21, 1, "2.00"}, {40, -1, "25.50"}}));
    EXPECT_EQ(Caixa(2), (std::set<LinhaCaixa>{{20, 1, "50.00"}, {40, -1, "12.50"}}));
}

TEST_F(TesteTransacaoPorTitulo, FalhaDeUmTituloNaoGravaNenhum)
{
    Pagar(5, "100.00");
    Pagar(6, "50.00");
    {
        // Two destinations cannot be shared out among the titles.
        TTransacao t;
        Cabecalho(t);
        Parcela(t, 5, "100.00", "0", "0");
        Parcela(t, 6, "50.00", "0", "0");
        t.AddDestino().SetCodigoConta(10);
        t.Destino()[0]->SetValorConta(D("100.00"));
        t.AddDestino().SetCodigoConta(11);
        t.Destino()[1]->SetValorConta(D("50.00"));
        t.Salvar();
        EXPECT_FALSE(t.OperacaoSucesso);
        EXPECT_EQ(Textos(t), QStringList{TTransacao::MsgUmDestinoPorTitulo()});
    }
    {
        // The second title only carries a discount: its share of the
        // destination is negative and refused after the first was written.
        TTransacao t;
        Cabecalho(t);
        Parcela(t, 5, "100.00", "0", "0");
        Parcela(t, 6, "0.00", "0", "5.00");
        t.AddDestino().SetCodigoConta(10);
        t.Destino()[0]->SetValorConta(D("95.00"));
        t.Salvar();
        EXPECT_FALSE(t.OperacaoSucesso);
        EXPECT_TRUE(Textos(t).join('\n').contains(TDovraMensagens::ZeroNegativo())) << Textos(t).join('\n').toStdString();
    }
    for (const char* tabela : {"DOVRAACERTO", "DOVRACAIXA", "DOVRAACERTOCX", "DOVRAACERTOCP", "DOVRACONTAPAGARBAIXA"})
        EXPECT_EQ(Contar(QString::fromLatin1(tabela)), 0) << tabela;
    EXPECT_EQ(Dec(Valor("select SALDOPAG from DOVRACONTAPAGAR where CODIGOPAGARCAB = 5")), "100.00");
}

} // namespace
