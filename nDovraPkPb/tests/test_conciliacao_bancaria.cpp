// The bank reconciliation entity: which cash entries and statement lines it
// offers, the automatic matching (complements, then one to one), and the
// save in one transaction (links, reconciled parts, marks, statement rows and
// the movement transaction of new cash entries), all or nothing.
#include "nTestes.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include "data/nLinhaLida.h"
#include "transacoes/ConciliacaoBancaria.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/FuncoesTransacao.h"
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <vector>

namespace {

// A CNAB 240 statement of bank 341: header, then one segment E per line
// (date DDMMYYYY at 143, value at 151 with 2 decimals, D/C at 169, history
// at 177, document at 202).
struct TnLinhaConcTeste {
    const char* data;
    const char* valor;   // 18 digits
    const char* dc;
    const char* historico;
    const char* documento;
};

QString RegistroConcTeste(std::initializer_list<std::pair<int, QString>> campos)
{
    QString r(240, QLatin1Char(' '));
    for (const auto& [de, valor] : campos) r.replace(de - 1, valor.size(), valor);
    return r;
}

QString ArquivoConcTeste(const QString& nome, const std::vector<TnLinhaConcTeste>& linhas)
{
    QStringList r{RegistroConcTeste({{1, "341"}, {4, "0000"}, {8, "0"}})};
    for (const auto& l : linhas)
        r << RegistroConcTeste({{1, "341"}, {4, "0001"}, {8, "3"}, {14, "E"}, {143, l.data}, {151, l.valor}, {169, l.dc},
                                {177, l.historico}, {202, l.documento}});
    const QString caminho = QDir(PastaTemporariaTestes()).filePath(nome);
    QFile f(caminho);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(r.join(QStringLiteral("\r\n")).toLatin1());
    return caminho;
}

class ConciliacaoEntidadeTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        SetProduto(0);
        struct C { int codigo, tipo, modalidade; };
        for (const C& c : {C{1, 1, 0}, C{10, 2, 4}, C{11, 2, 4}, C{30, 2, 0}, C{31, 2, 0}})
            Inserir("DOVRACONTA", {{"CODIGOCONTA", c.codigo}, {"TIPOCONTA", c.tipo}, {"CLASSIFCONTA", QString::number(c.codigo)},
                                   {"DESCRCONTA", QStringLiteral("Conta %1").arg(c.codigo)}, {"NATURSALDO", 1},
                                   {"MODALIDADECONTA", c.modalidade}});
        for (int h : {5, 7, 8})
            Inserir("DOVRAHISTORICO", {{"CODIGOHISTCTB", h}, {"DESCRHISTCTB", QStringLiteral("Histórico %1").arg(h)}});
        m_ent.Clear();
        m_ent.CodigoConta = 10;
        m_ent.CodigoEscrit = QStringLiteral("1");
        m_ent.TipoArquivo = 9;
    }

    void Caixa(int codigo, QDate data, int mov, const char* valor, int conta = 10, int historico = 5)
    {
        Inserir("DOVRACAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOCAIXA", codigo}, {"DATACAIXA", data}, {"TIPOMOVCAIXA", mov},
                               {"CODIGOCONTA", conta}, {"ORIGEMLCTOCAIXA", 0}, {"CODIGOHISTCTB", historico},
                               {"HISTORICOCAIXA", QStringLiteral("lcto %1").arg(codigo)}, {"VALORCAIXA", QVariant::fromValue(D(valor))},
                               {"LCTOCONCICAIXA", 0}, {"CODIGOUSUARIO", 1},
                               {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))}});
    }

    // Reads the file and the entries, matches; the pairs linked as
    // (cash code, statement line of the file).
    QList<std::pair<int, int>> Rodar(const QString& arquivo)
    {
        m_ent.Clear();
        m_ent.CaminhoArquivo = arquivo;
        m_ent.CarregarConfiguracao();
        EXPECT_TRUE(m_ent.ListaMensagens.isEmpty());
        m_ent.LerArquivo();
        m_ent.CarregarExtrato();
        m_ent.CarregarCaixa();
        m_ent.ConciliarAutomaticamente();
        QList<std::pair<int, int>> pares;
        for (const TnCaixaExtrato* l : m_ent.CaixasExtratos())
            pares << std::pair{l->ListaCaixa.first()->CodigoCaixa, l->ListaExtrato.first()->Linha};
        return pares;
    }

    QStringList Mensagens() const
    {
        QStringList l;
        for (const auto& m : m_ent.ListaMensagens) l << m.Texto;
        return l;
    }

    TnConciliacaoBancaria m_ent;
};

TEST_F(ConciliacaoEntidadeTeste, UmParaUmSoComCandidatoUnicoDosDoisLados)
{
    Caixa(1, QDate(2024, 3, 4), 1, "123.45");           // line 2: credit of the bank, one day later
    Caixa(2, QDate(2024, 3, 6), -1, "50.00");           // line 3 has two candidates
    Caixa(3, QDate(2024, 3, 5), -1, "50.00");
    Caixa(4, QDate(2024, 3, 1), 1, "80.00");            // line 4: six days before, outside the window
    Caixa(5, QDate(2024, 3, 8), -1, "70.00");           // line 5: its cheque is another number
    Inserir("DOVRACHEQUE", {{"CODIGOESCRIT", 1}, {"CODIGOCHEQUE", 1}, {"NUMEROCHEQUE", 851}});
    Inserir("DOVRAACERTOCH", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 1}, {"CODIGOCAIXA", 5}, {"CODIGOCHEQUE", 1}});
    Caixa(6, QDate(2024, 3, 9), -1, "20.00");           // line 6: the same sense as the line
    Caixa(7, QDate(2024, 3, 5), 1, "123.45", 11);       // another account
    Caixa(8, QDate(2024, 3, 10), 1, "33.00");           // line 7: the cheque number matches
    Inserir("DOVRACHEQUE", {{"CODIGOESCRIT", 1}, {"CODIGOCHEQUE", 2}, {"NUMEROCHEQUE", 900}});
    Inserir("DOVRAACERTOCH", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 2}, {"CODIGOCAIXA", 8}, {"CODIGOCHEQUE", 2}});
    const QString arq = ArquivoConcTeste("um.ret", {{"05032024", "000000000000012345", "C", "TED", ""},
                                                     {"06032024", "000000000000005000", "D", "PAGTO", ""},
                                                     {"07032024", "000000000000008000", "C", "DEP", ""},
                                                     {"08032024", "000000000000007000", "D", "CHEQUE", "850"},
                                                     {"09032024", "000000000000002000", "C", "X", ""},
                                                     {"10032024", "000000000000003300", "C", "CHQ", "0000900"}});
    const auto pares = Rodar(arq);
    EXPECT_EQ(pares, (QList<std::pair<int, int>>{{1, 2}, {8, 7}}));
    EXPECT_EQ(m_ent.Caixas().size(), 7);   // account 10 only
    EXPECT_EQ(m_ent.Extratos().size(), 6);
}

TEST_F(ConciliacaoEntidadeTeste, ParteConciliadaAntesFicaNoLancamentoEORestoCasa)
{
    Caixa(1, QDate(2024, 3, 5), 1, "100.00");
    Inserir("DOVRACONCILIACAO", {{"CODIGOCONCILIACAO", 1}, {"CODIGOCONTA", 10}, {"DATAHORALCTO", QDateTime(QDate(2024, 2, 1), QTime(9, 0))}});
    Inserir("DOVRACONCILIACAOCX", {{"CODIGOCONCILIACAO", 1}, {"CODIGOESCRIT", 1}, {"CODIGOCAIXA", 1}, {"VALORCONCILIADO", QVariant::fromValue(D("60.00"))}});
    const auto pares = Rodar(ArquivoConcTeste("parte.ret", {{"05032024", "000000000000004000", "C", "TED", ""}}));
    ASSERT_EQ(m_ent.Caixas().size(), 1);
    const TnCaixa* c = m_ent.Caixas().first();
    EXPECT_EQ(pares, (QList<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(c->ValorConciliar, D("40.00"));
    EXPECT_EQ(c->ValorConciliado, D("100.00"));
    m_ent.SalvarConciliacao();
    EXPECT_TRUE(Mensagens().isEmpty()) << Mensagens().join("\n").toStdString();
    EXPECT_EQ(Valor("select LCTOCONCICAIXA from DOVRACAIXA where CODIGOCAIXA = 1").toInt(), 1);
    EXPECT_EQ(Decimal::fromVariant(Valor("select ROUND(sum(VALORCONCILIADO), 2) from DOVRACONCILIACAOCX where CODIGOCAIXA = 1"), 2),
              D("100.00"));
}

TEST_F(ConciliacaoEntidadeTeste, SalvarERodarDeNovoNaoOfereceLinhaNemLancamentoConciliados)
{
    Caixa(1, QDate(2024, 3, 5), 1, "123.45");
    Caixa(2, QDate(2024, 3, 5), -1, "10.00");
    const QString arq = ArquivoConcTeste("rerun.ret", {{"05032024", "000000000000012345", "C", "TED", ""},
                                                        {"05032024", "000000000000000500", "D", "TARIFA", ""}});
    ASSERT_EQ(Rodar(arq).size(), 1);
    m_ent.SalvarConciliacao();
    ASSERT_TRUE(Mensagens().isEmpty()) << Mensagens().join("\n").toStdString();
    EXPECT_EQ(m_ent.TransacoesGeradas, QList<int>{});
    EXPECT_EQ(Contar("DOVRAEXTRATO"), 1);
    EXPECT_EQ(Valor("select LCTOCONCICAIXA from DOVRACAIXA where CODIGOCAIXA = 1").toInt(), 1);

    EXPECT_TRUE(Rodar(arq).isEmpty());
    ASSERT_EQ(m_ent.Extratos().size(), 1);
    EXPECT_EQ(m_ent.Extratos().first()->Descricao, QStringLiteral("TARIFA"));
    ASSERT_EQ(m_ent.Caixas().size(), 1);
    EXPECT_EQ(m_ent.Caixas().first()->CodigoCaixa, 2);
}

// An OFX statement whose bank gave its two transactions one id: a credit
// of 123,45 on 05/03 (its transaction on line 9) and a debit of 50,00 on
// 06/03 (line 14). Both are reconciled, each once; a reconciliation stored
// under the id alone (before such lines were told apart) keeps the line it
// was made for, found by its date, sense and value.
TEST_F(ConciliacaoEntidadeTeste, IdRepetidoDoBancoConciliaAsDuasLinhasUmaVezCada)
{
    const QString caminho = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("repetido.ofx"));
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("OFXHEADER:100\r\n\r\n<OFX>\r\n<BANKACCTFROM>\r\n<BANKID>0341\r\n<ACCTID>777\r\n</BANKACCTFROM>\r\n"
                "<BANKTRANLIST>\r\n"
                "<STMTTRN>\r\n<DTPOSTED>20240305\r\n<TRNAMT>123.45\r\n<FITID>55\r\n</STMTTRN>\r\n"
                "<STMTTRN>\r\n<DTPOSTED>20240306\r\n<TRNAMT>-50.00\r\n<FITID>55\r\n</STMTTRN>\r\n"
                "</BANKTRANLIST>\r\n</OFX>\r\n");
    }
    m_ent.TipoArquivo = 2;
    Caixa(1, QDate(2024, 3, 5), 1, "123.45");
    Caixa(2, QDate(2024, 3, 6), -1, "50.00");
    ASSERT_EQ(Rodar(caminho), (QList<std::pair<int, int>>{{1, 9}, {2, 14}}));
    m_ent.SalvarConciliacao();
    EXPECT_TRUE(Mensagens().isEmpty()) << Mensagens().join("\n").toStdString();
    EXPECT_EQ(Contar("DOVRAEXTRATO"), 2);
    EXPECT_EQ(Contar("DOVRACAIXA", "LCTOCONCICAIXA = 1"), 2);
    EXPECT_TRUE(Rodar(caminho).isEmpty());
    EXPECT_TRUE(m_ent.Extratos().isEmpty());

    // Stored under the id alone for the debit: the credit alone is offered.
    nDMConexao().Executar(QStringLiteral("delete from DOVRAEXTRATO"));
    nDMConexao().Executar(QStringLiteral("delete from DOVRACONCILIACAOEX"));
    const QString doId = IdentidadeLinhaExtrato(10, QStringLiteral("OFX|0341|777|55"));
    ExecutarOutroDesktop("insert into DOVRAEXTRATO (HASHCODE) values (?)", {doId});
    ExecutarOutroDesktop("insert into DOVRACONCILIACAOEX (HASHCODE, CODIGOCONCILIACAO, DATAEXTRATO, TIPOMOVEXTRATO, VALOREXTRATO) "
                         "values (?, 1, ?, 1, 50)",
                         {doId, QDate(2024, 3, 6)});
    Rodar(caminho);
    ASSERT_EQ(m_ent.Extratos().size(), 1);
    EXPECT_EQ(m_ent.Extratos().first()->Linha, 9);
}

class ConciliacaoComplementoTeste : public ConciliacaoEntidadeTeste {
protected:
    void SetUp() override
    {
        ConciliacaoEntidadeTeste::SetUp();
        Inserir("DOVRACBEXTRATO", {{"CODIGOEXTRATO", 1}, {"DESCREXTRATO", "TARIFA"}});
        Inserir("DOVRACBEXTRATO", {{"CODIGOEXTRATO", 2}, {"DESCREXTRATO", "DEP CLIENTE"}});
        Inserir("DOVRACBCOMPLEMENTO", {{"CODIGOCOMPLEMENTO", 1}, {"TIPOCONCILIACAO", 2}, {"CODIGOHISTCTB", 5},
                                       {"COMPLHISTCTB", "Tarifa doc [NUMDOC] - [desban]"}, {"CODIGOCONTACPART", 30},
                                       {"TIPOCHEQUE", "0"}});
        Inserir("DOVRACBCOMPLEMENTOEX", {{"CODIGOCOMPLEMENTO", 1}, {"CODIGOEXTRATO", 1}, {"AVALIARDESCR", 2}});
        Inserir("DOVRACBCOMPLEMENTO", {{"CODIGOCOMPLEMENTO", 2}, {"TIPOCONCILIACAO", 1}, {"TIPOCHEQUE", "0"}});
        Inserir("DOVRACBCOMPLEMENTOEX", {{"CODIGOCOMPLEMENTO", 2}, {"CODIGOEXTRATO", 2}, {"AVALIARDESCR", 1}});
        Inserir("DOVRACBCOMPLEMENTOCX", {{"CODIGOCOMPLEMENTO", 2}, {"CODIGOHISTCTB", 7}});
    }
};

TEST_F(ConciliacaoComplementoTeste, Tipo2GeraLancamentoEOutrosRestringemOsHistoricos)
{
    Caixa(1, QDate(2024, 3, 6), 1, "300.00", 10, 7);
    Caixa(2, QDate(2024, 3, 6), 1, "300.00", 10, 8);
    const auto pares = Rodar(ArquivoConcTeste("compl.ret", {{"06032024", "000000000000000990", "D", "TARIFA PACOTE", "77"},
                                                             {"06032024", "000000000000030000", "C", "DEP CLIENTE", ""}}));
    ASSERT_EQ(pares, (QList<std::pair<int, int>>{{0, 2}, {1, 3}}));
    const TnCaixa* novo = m_ent.CaixasExtratos().first()->ListaCaixa.first();
    EXPECT_EQ(novo->CodigoConta, 30);
    EXPECT_EQ(novo->TipoMovCaixa, 1);
    EXPECT_EQ(novo->ValorCaixa, D("9.90"));
    EXPECT_EQ(novo->Historico(), QStringLiteral("Histórico 5 Tarifa doc 77 - TARIFA PACOTE"));

    m_ent.SalvarConciliacao();
    ASSERT_TRUE(Mensagens().isEmpty()) << Mensagens().join("\n").toStdString();
    ASSERT_EQ(m_ent.TransacoesGeradas.size(), 1);
    const int acerto = m_ent.TransacoesGeradas.first();
    EXPECT_EQ(Valor("select FINALIDADEACERTO from DOVRAACERTO where CODIGOESCRIT = 1 and CODIGOACERTO = ?", {acerto}).toInt(), 3);
    // The counterpart takes the line's sense; the bank account the other,
    // and that entry is the one reconciled.
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CX.CODIGOCONTA, CX.TIPOMOVCAIXA, CX.VALORCAIXA, CX.HISTORICOCAIXA, CX.DATACAIXA, "
                       "coalesce(CX.LCTOCONCICAIXA, 0) from DOVRACAIXA CX join DOVRAACERTOCX A on A.CODIGOESCRIT = CX.CODIGOESCRIT "
                       "and A.CODIGOCAIXA = CX.CODIGOCAIXA where A.CODIGOACERTO = ? order by CX.CODIGOCONTA"),
        {acerto});
    QStringList linhas;
    while (q.next())
        linhas << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(q.value(0).toInt()).arg(q.value(1).toInt())
                      .arg(Decimal::fromVariant(q.value(2), 2).toString(2), q.value(3).toString(),
                           q.value(4).toDate().toString("dd/MM/yyyy")).arg(q.value(5).toInt());
    EXPECT_EQ(linhas, (QStringList{"10 -1 9.90 Tarifa doc 77 - TARIFA PACOTE 06/03/2024 1",
                                   "30 1 9.90 Tarifa doc 77 - TARIFA PACOTE 06/03/2024 0"}));
    EXPECT_EQ(Valor("select CODIGOACERTO from DOVRAEXTRATO where CODIGOACERTO is not null").toInt(), acerto);
    EXPECT_EQ(Contar("DOVRAEXTRATO"), 2);
    EXPECT_EQ(TnConciliacaoBancaria::MsgTransacaoGerada(acerto),
              QStringLiteral("Transação Nº %1 foi gerada com sucesso a partir da conciliação!").arg(acerto));
}

TEST_F(ConciliacaoComplementoTeste, SalvarQueFalhaNoUltimoPassoNaoGravaNadaEGuardaAsLigacoes)
{
    Caixa(1, QDate(2024, 3, 6), 1, "300.00", 10, 7);
    const QString arq = ArquivoConcTeste("falha.ret", {{"06032024", "000000000000000990", "D", "TARIFA", "77"},
                                                        {"06032024", "000000000000030000", "C", "DEP CLIENTE", ""}});
    ASSERT_EQ(Rodar(arq).size(), 2);
    // Another desktop reconciles the last line meanwhile.
    const QString ultima = m_ent.CaixasExtratos().last()->ListaExtrato.first()->Identidade;
    ExecutarOutroDesktop("insert into DOVRAEXTRATO (HASHCODE) values (?)", {ultima});
    m_ent.SalvarConciliacao();
    ASSERT_EQ(Mensagens().size(), 1);
    EXPECT_TRUE(Mensagens().first().startsWith(nMsgRegistroAlterado(QString()))) << Mensagens().first().toStdString();
    EXPECT_TRUE(Mensagens().first().endsWith(QStringLiteral(" do extrato, 06/03/2024, 300,00)"))) << Mensagens().first().toStdString();
    EXPECT_EQ(Contar("DOVRAACERTO"), 0);
    EXPECT_EQ(Contar("DOVRACAIXA"), 1);
    EXPECT_EQ(Contar("DOVRACONCILIACAO"), 0);
    EXPECT_EQ(Contar("DOVRACONCILIACAOCX"), 0);
    EXPECT_EQ(Contar("DOVRAEXTRATO"), 1);
    EXPECT_EQ(Valor("select coalesce(LCTOCONCICAIXA, 0) from DOVRACAIXA where CODIGOCAIXA = 1").toInt(), 0);
    EXPECT_EQ(m_ent.CaixasExtratos().size(), 2);
    EXPECT_TRUE(m_ent.TransacoesGeradas.isEmpty());
}

TEST_F(ConciliacaoComplementoTeste, LancamentoNovoSemEscritorioESomasDiferentesNaoSalvam)
{
    m_ent.CodigoEscrit = QStringLiteral("1;2");
    const QString arq = ArquivoConcTeste("semescr.ret", {{"06032024", "000000000000000990", "D", "TARIFA", ""}});
    m_ent.Clear();
    m_ent.CaminhoArquivo = arq;
    m_ent.CarregarConfiguracao();
    m_ent.LerArquivo();
    m_ent.CarregarExtrato();
    m_ent.CarregarCaixa();
    m_ent.ConciliarAutomaticamente();
    ASSERT_EQ(m_ent.CaixasExtratos().size(), 1);
    EXPECT_EQ(m_ent.CaixasExtratos().first()->ListaCaixa.first()->CodigoEscrit, 0);
    m_ent.SalvarConciliacao();
    EXPECT_EQ(Mensagens(), QStringList{TnConciliacaoBancaria::MsgSemEscritorio()});

    TnCaixa* novo = m_ent.CaixasExtratos().first()->ListaCaixa.first();
    novo->CodigoEscrit = 1;
    novo->ValorConciliar = D("9.89");
    m_ent.SalvarConciliacao();
    EXPECT_EQ(Mensagens(), QStringList{TDovraMensagens::ValorCaixaDiferenteValorExtrato()});
    EXPECT_EQ(Contar("DOVRAACERTO"), 0);
}

TEST_F(ConciliacaoEntidadeTeste, ParteConciliadaPorOutroUsuarioNoMeioTempoRecusaOSalvar)
{
    Caixa(1, QDate(2024, 3, 5), 1, "100.00");
    ASSERT_EQ(Rodar(ArquivoConcTeste("outro.ret", {{"05032024", "000000000000010000", "C", "TED", ""}})).size(), 1);
    // Another desktop reconciles 60,00 of the same entry first.
    ExecutarOutroDesktop("insert into DOVRACONCILIACAO (CODIGOCONCILIACAO, CODIGOCONTA, DATAHORALCTO) values (7, 10, ?)",
                         {QDateTime(QDate(2024, 3, 6), QTime(9, 0))});
    ExecutarOutroDesktop("insert into DOVRACONCILIACAOCX (CODIGOCONCILIACAO, CODIGOESCRIT, CODIGOCAIXA, VALORCONCILIADO) "
                         "values (7, 1, 1, 60)");
    m_ent.SalvarConciliacao();
    ASSERT_EQ(Mensagens().size(), 1);
    EXPECT_EQ(Mensagens().first(), nMsgRegistroAlterado(QStringLiteral("Lançamento de caixa 1 do escritório 1")));
    EXPECT_EQ(Contar("DOVRACONCILIACAO"), 1);
    EXPECT_EQ(Contar("DOVRAEXTRATO"), 0);
    EXPECT_EQ(Valor("select coalesce(LCTOCONCICAIXA, 0) from DOVRACAIXA where CODIGOCAIXA = 1").toInt(), 0);
}

// The entry listed for the statement's 100,00 is changed or removed by
// another desktop before the save: the save is refused naming the entry,
// nothing of it stored, the other desktop's change kept.
TEST_F(ConciliacaoEntidadeTeste, LancamentoAlteradoDepoisDeListadoRecusaOSalvar)
{
    struct Caso {
        const char* nome;
        const char* outro;
        int lancamentos;
    };
    const Caso casos[] = {
        {"valor alterado", "update DOVRACAIXA set VALORCAIXA = 150 where CODIGOCAIXA = 1", 1},
        {"valor reduzido", "update DOVRACAIXA set VALORCAIXA = 60 where CODIGOCAIXA = 1", 1},
        {"movido para outra conta", "update DOVRACAIXA set CODIGOCONTA = 11 where CODIGOCAIXA = 1", 1},
        {"debito virou credito", "update DOVRACAIXA set TIPOMOVCAIXA = -1 where CODIGOCAIXA = 1", 1},
        {"data alterada", "update DOVRACAIXA set DATACAIXA = '2024-03-04' where CODIGOCAIXA = 1", 1},
        {"removido", "delete from DOVRACAIXA where CODIGOCAIXA = 1", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        nDMConexao().Executar(QStringLiteral("delete from DOVRACAIXA"));
        Caixa(1, QDate(2024, 3, 5), 1, "100.00");
        m_ent.Clear();
        ASSERT_EQ(Rodar(ArquivoConcTeste("alterado.ret", {{"05032024", "000000000000010000", "C", "TED", ""}})).size(), 1);
        ExecutarOutroDesktop(QString::fromLatin1(c.outro));
        m_ent.SalvarConciliacao();
        EXPECT_EQ(Mensagens(), QStringList{nMsgRegistroAlterado(QStringLiteral("Lançamento de caixa 1 do escritório 1"))});
        EXPECT_EQ(Contar("DOVRACONCILIACAO"), 0);
        EXPECT_EQ(Contar("DOVRACONCILIACAOCX"), 0);
        EXPECT_EQ(Contar("DOVRAEXTRATO"), 0);
        EXPECT_EQ(Contar("DOVRACAIXA"), c.lancamentos);
        if (c.lancamentos > 0) {
            EXPECT_EQ(Valor("select coalesce(LCTOCONCICAIXA, 0) from DOVRACAIXA where CODIGOCAIXA = 1").toInt(), 0);
        }
    }
}

// Statements of bank 0341, account 777, whose bank gave one id (55) to a
// credit of 123,45 on 05/03 and to a fee of 9,90 on 06/03 (cheque 77); 56
// is a credit of 20,00 on 07/03.
namespace ofx55 {
const char kCredito[] = "<STMTTRN>\r\n<DTPOSTED>20240305\r\n<TRNAMT>123.45\r\n<FITID>55\r\n<MEMO>TED RECEBIDA\r\n</STMTTRN>\r\n";
const char kTarifa[] =
    "<STMTTRN>\r\n<DTPOSTED>20240306\r\n<TRNAMT>-9.90\r\n<FITID>55\r\n<CHECKNUM>77\r\n<MEMO>TARIFA PACOTE\r\n</STMTTRN>\r\n";
const char kNovo[] = "<STMTTRN>\r\n<DTPOSTED>20240307\r\n<TRNAMT>20.00\r\n<FITID>56\r\n<MEMO>TED NOVA\r\n</STMTTRN>\r\n";

QString Arquivo(const QString& nome, const std::vector<const char*>& transacoes)
{
    QByteArray t = "OFXHEADER:100\r\n\r\n<OFX>\r\n<BANKACCTFROM>\r\n<BANKID>0341\r\n<ACCTID>777\r\n</BANKACCTFROM>\r\n"
                   "<BANKTRANLIST>\r\n";
    for (const char* x : transacoes) t += x;
    t += "</BANKTRANLIST>\r\n</OFX>\r\n";
    const QString caminho = QDir(PastaTemporariaTestes()).filePath(nome);
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(t);
    return caminho;
}
} // namespace ofx55

struct TnCasoIdRepetido {
    const char* nome;
    std::vector<const char*> primeiro, segundo;
    // Lines the second statement offers ("description value").
    QStringList oferecidas;
};

class ConciliacaoIdRepetidoTeste : public ConciliacaoComplementoTeste,
                                   public ::testing::WithParamInterface<TnCasoIdRepetido> {
protected:
    QStringList Oferecidas() const
    {
        QStringList r;
        for (const TnExtrato* e : m_ent.Extratos()) r << e->Descricao + u' ' + e->ValorExtrato.toString(2);
        return r;
    }
};

// A statement reconciled, then one of an overlapping period that holds the
// id 55 otherwise (once where the first repeated it, or the reverse): the
// lines of the first are not offered again, whatever key each statement
// gives them, and the fee gets its cash entry and transaction once.
TEST_P(ConciliacaoIdRepetidoTeste, ExtratoSeguinteNaoOfereceNemLancaDeNovo)
{
    using namespace ofx55;
    const TnCasoIdRepetido& c = GetParam();
    m_ent.TipoArquivo = 2;
    Caixa(1, QDate(2024, 3, 5), 1, "123.45");
    Rodar(Arquivo(QStringLiteral("primeiro.ofx"), c.primeiro));
    m_ent.SalvarConciliacao();
    ASSERT_TRUE(Mensagens().isEmpty()) << Mensagens().join("\n").toStdString();
    ASSERT_EQ(m_ent.TransacoesGeradas.size(), 1);
    ASSERT_EQ(Contar("DOVRACAIXA", "CODIGOCONTA = 30"), 1);

    Rodar(Arquivo(QStringLiteral("segundo.ofx"), c.segundo));
    EXPECT_EQ(Oferecidas(), c.oferecidas);
    m_ent.SalvarConciliacao();
    EXPECT_TRUE(Mensagens().isEmpty()) << Mensagens().join("\n").toStdString();
    EXPECT_TRUE(m_ent.TransacoesGeradas.isEmpty());
    // The bank account holds the fee once.
    EXPECT_EQ(Contar("DOVRACAIXA", "CODIGOCONTA = 30"), 1);
    EXPECT_EQ(Contar("DOVRACAIXA", "CODIGOCONTA = 10 and TIPOMOVCAIXA = -1"), 1);
    EXPECT_EQ(Contar("DOVRAACERTO"), 1);
    EXPECT_EQ(Contar("DOVRACAIXA", "CODIGOCAIXA = 1 and LCTOCONCICAIXA = 1"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ConciliacaoIdRepetidoTeste,
    ::testing::Values(
        TnCasoIdRepetido{"repetido_depois_a_tarifa_uma_vez", {ofx55::kCredito, ofx55::kTarifa}, {ofx55::kTarifa, ofx55::kNovo},
                         {"TED NOVA 20.00"}},
        TnCasoIdRepetido{"repetido_depois_o_credito_uma_vez", {ofx55::kCredito, ofx55::kTarifa}, {ofx55::kNovo, ofx55::kCredito},
                         {"TED NOVA 20.00"}},
        TnCasoIdRepetido{"repetido_depois_repetido_de_novo", {ofx55::kTarifa, ofx55::kCredito},
                         {ofx55::kCredito, ofx55::kNovo, ofx55::kTarifa}, {"TED NOVA 20.00"}},
        TnCasoIdRepetido{"uma_vez_depois_repetido", {ofx55::kTarifa}, {ofx55::kCredito, ofx55::kTarifa, ofx55::kNovo},
                         {"TED RECEBIDA 123.45", "TED NOVA 20.00"}}),
    [](const ::testing::TestParamInfo<TnCasoIdRepetido>& i) { return std::string(i.param.nome); });

// The fee read from a statement that holds its id once, while another
// desktop reconciles it from one that repeats the id: the save is refused
// and writes nothing.
TEST_F(ConciliacaoComplementoTeste, LinhaConciliadaPorOutroDesktopSobOutraChaveRecusaOSalvar)
{
    m_ent.TipoArquivo = 2;
    ASSERT_EQ(Rodar(ofx55::Arquivo(QStringLiteral("uma_vez.ofx"), {ofx55::kTarifa})).size(), 1);
    // Its key in a statement that repeats the id: the id, the day, value,
    // sense, document and the first such line.
    const QString repetida = IdentidadeLinhaExtrato(
        10, QStringLiteral("OFX|0341|777|55|%1|9.90|D|77|1").arg(QDate(2024, 3, 6).toJulianDay()));
    ExecutarOutroDesktop("insert into DOVRAEXTRATO (HASHCODE) values (?)", {repetida});
    m_ent.SalvarConciliacao();
    ASSERT_EQ(Mensagens().size(), 1);
    EXPECT_TRUE(Mensagens().first().startsWith(nMsgRegistroAlterado(QString()))) << Mensagens().first().toStdString();
    EXPECT_TRUE(Mensagens().first().endsWith(QStringLiteral(" do extrato, 06/03/2024, 9,90)"))) << Mensagens().first().toStdString();
    EXPECT_TRUE(m_ent.TransacoesGeradas.isEmpty());
    EXPECT_EQ(Contar("DOVRAACERTO"), 0);
    EXPECT_EQ(Contar("DOVRACAIXA"), 0);
    EXPECT_EQ(Contar("DOVRAEXTRATO"), 1);
    // Read again, it is not offered.
    Rodar(ofx55::Arquivo(QStringLiteral("uma_vez.ofx"), {ofx55::kTarifa}));
    EXPECT_TRUE(m_ent.Extratos().isEmpty());
}

TEST_F(ConciliacaoComplementoTeste, UmaTransacaoPorEscritorioDosLancamentosNovos)
{
    m_ent.CodigoEscrit = QStringLiteral("1;2");
    m_ent.Clear();
    m_ent.CaminhoArquivo = ArquivoConcTeste("escrits.ret", {{"06032024", "000000000000000990", "D", "TARIFA A", ""},
                                                            {"06032024", "000000000000001500", "D", "TARIFA B", ""}});
    m_ent.CarregarConfiguracao();
    m_ent.LerArquivo();
    m_ent.CarregarExtrato();
    m_ent.CarregarCaixa();
    m_ent.ConciliarAutomaticamente();
    ASSERT_EQ(m_ent.CaixasExtratos().size(), 2);
    m_ent.CaixasExtratos().at(0)->ListaCaixa.first()->CodigoEscrit = 1;
    m_ent.CaixasExtratos().at(1)->ListaCaixa.first()->CodigoEscrit = 2;
    m_ent.SalvarConciliacao();
    ASSERT_TRUE(Mensagens().isEmpty()) << Mensagens().join("\n").toStdString();
    ASSERT_EQ(m_ent.TransacoesGeradas.size(), 2);
    EXPECT_EQ(Contar("DOVRAACERTO", "FINALIDADEACERTO = 3"), 2);
    EXPECT_EQ(Contar("DOVRAACERTO", "CODIGOESCRIT = 2"), 1);
    EXPECT_EQ(Contar("DOVRACAIXA", "CODIGOESCRIT = 2 and CODIGOCONTA = 10 and LCTOCONCICAIXA = 1"), 1);
}

TEST_F(ConciliacaoEntidadeTeste, ContaSemPlanoEArquivoMalFormadoParamAntesDeCarregar)
{
    m_ent.CodigoConta = 99;
    m_ent.CarregarConfiguracao();
    EXPECT_EQ(Mensagens(), QStringList{TDovraMensagens::ContaPlanoNaoPossuiContaBancaria()});
    m_ent.CodigoConta = 10;
    m_ent.TipoArquivo = 5;   // a file of bank 341 read as 237
    m_ent.CaminhoArquivo = ArquivoConcTeste("banco.ret", {{"06032024", "000000000000000990", "D", "TARIFA", ""}});
    const QString m = MensagemDe([&] { m_ent.LerArquivo(); });
    EXPECT_TRUE(m.contains(QStringLiteral("linha 1"))) << m.toStdString();
    EXPECT_TRUE(m_ent.LinhasLidas().isEmpty());
}

} // namespace

// A bank that writes FITID 0 on every line: three daily downloads, each one
// fee of 9,90 (the complement "TARIFA" gives each its cash entry). Each
// line is a transaction of its own, known by its date, value and document:
// each is offered and reconciled once, and no download read again offers
// anything. A line stored under the id alone by an earlier reading is the
// one whose date, sense and value the stored line holds, and no other.
TEST_F(ConciliacaoComplementoTeste, IdZeroDoBancoNaoEscondeAsLinhasDosOutrosDias)
{
    m_ent.TipoArquivo = 2;
    const auto tarifa = [](const char* dia) {
        return QByteArray("<STMTTRN>\r\n<DTPOSTED>202403") + dia +
               "\r\n<TRNAMT>-9.90\r\n<FITID>0\r\n<MEMO>TARIFA PACOTE\r\n</STMTTRN>\r\n";
    };
    const QByteArray d5 = tarifa("05"), d6 = tarifa("06"), d7 = tarifa("07");
    const QString dia5 = ofx55::Arquivo(QStringLiteral("dia5.ofx"), {d5.constData()});
    const QString dia6 = ofx55::Arquivo(QStringLiteral("dia6.ofx"), {d6.constData()});
    const QString dia7 = ofx55::Arquivo(QStringLiteral("dia7.ofx"), {d7.constData()});
    for (const QString& arquivo : {dia5, dia6, dia7}) {
        SCOPED_TRACE(arquivo.toStdString());
        ASSERT_EQ(Rodar(arquivo).size(), 1);
        m_ent.SalvarConciliacao();
        ASSERT_TRUE(Mensagens().isEmpty()) << Mensagens().join("\n").toStdString();
    }
    EXPECT_EQ(Contar("DOVRAEXTRATO"), 3);
    EXPECT_EQ(Contar("DOVRACAIXA", "CODIGOCONTA = 10 and TIPOMOVCAIXA = -1 and LCTOCONCICAIXA = 1"), 3);
    for (const QString& arquivo : {dia5, dia6, dia7}) {
        SCOPED_TRACE(arquivo.toStdString());
        EXPECT_TRUE(Rodar(arquivo).isEmpty());
        EXPECT_TRUE(m_ent.Extratos().isEmpty());
    }

    // Stored by an earlier reading under the id alone, for the fee of 06/03:
    // the download of that day offers nothing, the others their fee.
    nDMConexao().Executar(QStringLiteral("delete from DOVRAEXTRATO"));
    nDMConexao().Executar(QStringLiteral("delete from DOVRACONCILIACAOEX"));
    const QString doId = IdentidadeLinhaExtrato(10, QStringLiteral("OFX|0341|777|0"));
    Inserir("DOVRAEXTRATO", {{"HASHCODE", doId}});
    Inserir("DOVRACONCILIACAOEX", {{"HASHCODE", doId}, {"CODIGOCONCILIACAO", 1}, {"DATAEXTRATO", QDate(2024, 3, 6)},
                                   {"TIPOMOVEXTRATO", 1}, {"VALOREXTRATO", QVariant::fromValue(D("9.90"))}});
    Rodar(dia6);
    EXPECT_TRUE(m_ent.Extratos().isEmpty());
    for (const QString& arquivo : {dia5, dia7}) {
        Rodar(arquivo);
        ASSERT_EQ(m_ent.Extratos().size(), 1);
        EXPECT_EQ(m_ent.Extratos().first()->ValorExtrato, D("9.90"));
    }
}

// A proper id (56) reconciled for a credit of 20,00 on 07/03: a later
// statement's line under it of the same value and document is that line,
// whatever its date (posted later by the bank), and is not offered; one of
// another value, or another document, is another transaction under an id
// the bank used again: offered, and told naming the stored line.
TEST_F(ConciliacaoComplementoTeste, IdReusadoPeloBancoOfereceALinhaEAvisa)
{
    m_ent.TipoArquivo = 2;
    Caixa(1, QDate(2024, 3, 7), 1, "20.00");
    ASSERT_EQ(Rodar(ofx55::Arquivo(QStringLiteral("novo.ofx"), {ofx55::kNovo})).size(), 1);
    m_ent.SalvarConciliacao();
    ASSERT_TRUE(Mensagens().isEmpty()) << Mensagens().join("\n").toStdString();

    const char* adiado = "<STMTTRN>\r\n<DTPOSTED>20240308\r\n<TRNAMT>20.00\r\n<FITID>56\r\n<MEMO>TED NOVA\r\n</STMTTRN>\r\n";
    Rodar(ofx55::Arquivo(QStringLiteral("adiado.ofx"), {adiado}));
    EXPECT_TRUE(m_ent.Extratos().isEmpty());
    EXPECT_TRUE(Mensagens().isEmpty()) << Mensagens().join("\n").toStdString();

    // Each case: the statement's lines under id 56, and for each line
    // offered its memo and, where told, the line's line number and what
    // it holds.
    struct TAviso {
        int linha;
        const char* lancamento;
    };
    struct TCaso {
        const char* nome;
        std::vector<const char*> transacoes;
        QStringList oferecidas;
        std::vector<TAviso> avisos;
    };
    const char* outroValor = "<STMTTRN>\r\n<DTPOSTED>20240309\r\n<TRNAMT>35.00\r\n<FITID>56\r\n<MEMO>TED OUTRA\r\n</STMTTRN>\r\n";
    const char* maior = "<STMTTRN>\r\n<DTPOSTED>20240308\r\n<TRNAMT>250.00\r\n<FITID>56\r\n<MEMO>TED MAIOR\r\n</STMTTRN>\r\n";
    const TCaso casos[] = {
        {"outro valor", {outroValor}, {"TED OUTRA"}, {{9, "de 09/03/2024 (crédito de 35,00)"}}},
        {"outro documento",
         {"<STMTTRN>\r\n<DTPOSTED>20240307\r\n<TRNAMT>20.00\r\n<FITID>56\r\n<CHECKNUM>12\r\n<MEMO>TED "
          "OUTRA\r\n</STMTTRN>\r\n"},
         {"TED OUTRA"},
         {{9, "de 07/03/2024 (crédito de 20,00, documento 12)"}}},
        // The id repeated by the file itself, neither line the stored one:
        // neither is hidden, each is told.
        {"repetido, nenhuma a guardada",
         {maior, outroValor},
         {"TED MAIOR", "TED OUTRA"},
         {{9, "de 08/03/2024 (crédito de 250,00)"}, {15, "de 09/03/2024 (crédito de 35,00)"}}},
        // Repeated, the stored line posted a day later among them: that one
        // is hidden, the other told.
        {"repetido, a guardada noutra data", {outroValor, adiado}, {"TED OUTRA"}, {{9, "de 09/03/2024 (crédito de 35,00)"}}},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString arquivo = ofx55::Arquivo(QStringLiteral("reusado.ofx"), c.transacoes);
        Rodar(arquivo);
        QStringList oferecidas;
        for (const TnExtrato* e : m_ent.Extratos()) oferecidas << e->Descricao;
        EXPECT_EQ(oferecidas, c.oferecidas);
        QStringList avisos;
        for (const TAviso& a : c.avisos)
            avisos << QStringLiteral("Extrato reusado.ofx, linha %1: o banco repetiu o identificador "
                                     "(FITID) 56, já conciliado no lançamento de 07/03/2024 "
                                     "(crédito de 20,00); o lançamento %2 é outro e fica para "
                                     "conciliar.")
                          .arg(a.linha)
                          .arg(QString::fromUtf8(a.lancamento));
        EXPECT_EQ(Mensagens(), avisos);
    }
    // Reconciled in its turn, it is not offered again.
    Caixa(2, QDate(2024, 3, 9), 1, "35.00");
    const QString outro = ofx55::Arquivo(QStringLiteral("reusado.ofx"), {outroValor});
    ASSERT_EQ(Rodar(outro).size(), 1);
    m_ent.SalvarConciliacao();
    EXPECT_EQ(Contar("DOVRACAIXA", "CODIGOCAIXA = 2 and LCTOCONCICAIXA = 1"), 1);
    Rodar(outro);
    EXPECT_TRUE(m_ent.Extratos().isEmpty());
}
