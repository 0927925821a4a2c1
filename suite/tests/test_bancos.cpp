// The banks of the payment system come with the schema; the bank and branch
// registrations of the suite; a bank or branch still in use is not deleted.
#include "nTestes.h"
#include "cadastros/KestuDMAgencia_U.h"
#include "cadastros/KestuDMBanco_U.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "data/nDicionario.h"
#include "data/nSQLTexto.h"
#include <QFile>

namespace {

class BancosTeste : public TnTesteBanco {
protected:
    static QString Nome(int banco)
    {
        return Valor(QStringLiteral("select NOMEBANCO from BANCO where CODIGOBANCO = ?"), {banco}).toString();
    }
    // Runs the statements of the schema file of the banks again.
    static void AplicarSementeDeNovo()
    {
        QFile f(QStringLiteral(":/schema/suite/043_bancos.sql"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        for (const QString& c : TnSQLTexto::Comandos(QString::fromUtf8(f.readAll()))) nDMConexao().Executar(c);
    }
};

} // namespace

// A new database knows the banks by their compensation code, with names that
// fit the column; applying the file again over banks a user changed keeps
// them as they are and adds what is missing.
TEST_F(BancosTeste, BancosVemComOSchemaSemSobreporOsDoUsuario)
{
    const struct { int codigo; const char* nome; } casos[] = {
        {1, "Banco do Brasil S.A."},         {104, "CAIXA ECONOMICA FEDERAL"},
        {237, "Banco Bradesco S.A."},        {341, "ITAÚ UNIBANCO S.A."},
        {748, "BANCO COOPERATIVO SICREDI S.A."}, {756, "BANCO COOPERATIVO SICOOB S.A. - BANCO SICOOB"},
        // longer than the column: cut at its 60th character
        {136, "COOPERATIVA CENTRAL DE CRÉDITO UNICRED DO BRASIL - UNICRED D"},
    };
    for (const auto& c : casos) EXPECT_EQ(Nome(c.codigo), QString::fromUtf8(c.nome)) << c.codigo;
    const int total = Contar(QStringLiteral("BANCO"));
    EXPECT_EQ(total, 446);
    // no system without a compensation code (the central bank's own, code 0)
    EXPECT_EQ(Contar(QStringLiteral("BANCO"), QStringLiteral("CODIGOBANCO < 1 or CODIGOBANCO > 999")), 0);
    EXPECT_EQ(Contar(QStringLiteral("SCHEMA_VERSAO"), QStringLiteral("BIBLIOTECA = 'suite' and ARQUIVO = '043_bancos.sql'")), 1);

    nDMConexao().Executar(QStringLiteral("update BANCO set NOMEBANCO = 'MEU BANCO', POSTOBENEFICIARIO = '1' where CODIGOBANCO = 1"));
    nDMConexao().Executar(QStringLiteral("delete from BANCO where CODIGOBANCO = 237"));
    AplicarSementeDeNovo();
    EXPECT_EQ(Contar(QStringLiteral("BANCO")), total);
    EXPECT_EQ(Nome(1), QStringLiteral("MEU BANCO"));
    EXPECT_EQ(Valor(QStringLiteral("select POSTOBENEFICIARIO from BANCO where CODIGOBANCO = 1")).toString(), QStringLiteral("1"));
    EXPECT_EQ(Nome(237), QStringLiteral("Banco Bradesco S.A."));
    AplicarSementeDeNovo();
    EXPECT_EQ(Contar(QStringLiteral("BANCO")), total);
}

// The bank field of the other registrations looks up the bank registration.
TEST_F(BancosTeste, CampoDoBancoPesquisaNoCadastroDeBancos)
{
    const TnEntradaDicionario* e = Dicionario(QStringLiteral("CODIGOBANCO"));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(nClasseRegistrada(e->LinkClasse)) << e->LinkClasse.toStdString();
    EXPECT_EQ(nNomeClasse(e->LinkClasse), QStringLiteral("TKestuDMBanco"));
}

// A bank typed by the user; a branch numbered by the framework, once per
// bank and number, only at a registered bank.
TEST_F(BancosTeste, CadastroDeBancoEAgencia)
{
    auto* banco = CriarDMNovoComo<TKestuDMBanco>(QStringLiteral("TKestuDMBanco"));
    ASSERT_NE(banco, nullptr);
    TnDMGuard gb(banco);
    banco->Abrir();
    for (int codigo : {0, 1000}) {
        banco->nClientDataSet->Append();
        banco->Campo(QStringLiteral("CODIGOBANCO"))->SetValue(codigo);
        banco->Campo(QStringLiteral("NOMEBANCO"))->SetValue(QStringLiteral("FORA"));
        EXPECT_EQ(MensagemDe([&] { banco->Gravar(); }), TKestuDMBanco::KestuSCodigoBancoInvalido()) << codigo;
        banco->Cancelar();
    }
    banco->nClientDataSet->Append();
    banco->Campo(QStringLiteral("CODIGOBANCO"))->SetValue(999);
    banco->Campo(QStringLiteral("NOMEBANCO"))->SetValue(QStringLiteral("BANCO DO ESCRITÓRIO"));
    banco->Gravar();
    EXPECT_EQ(Valor(QStringLiteral("select POSTOBENEFICIARIO from BANCO where CODIGOBANCO = 999")).toString(), QStringLiteral("0"));

    auto* agencia = CriarDMNovoComo<TKestuDMAgencia>(QStringLiteral("TKestuDMAgencia"));
    ASSERT_NE(agencia, nullptr);
    TnDMGuard ga(agencia);
    agencia->Abrir();
    const auto nova = [&](int bancoAgencia, int numero) {
        agencia->nClientDataSet->Append();
        agencia->Campo(QStringLiteral("CODIGOBANCO"))->SetValue(bancoAgencia);
        agencia->Campo(QStringLiteral("NUMEROAGENCIA"))->SetValue(numero);
        agencia->Campo(QStringLiteral("DIGITOAGENCIA"))->SetValue(QStringLiteral("4"));
    };
    nova(999, 123);
    agencia->Gravar();
    nova(1, 123);
    agencia->Gravar();
    EXPECT_EQ(Valor(QStringLiteral("select CODIGOAGENCIABANC from AGENCIA where CODIGOBANCO = 999")).toInt(), 1);
    EXPECT_EQ(Valor(QStringLiteral("select CODIGOAGENCIABANC from AGENCIA where CODIGOBANCO = 1")).toInt(), 2);

    struct Caso { int banco, numero; QString erro; };
    const Caso recusas[] = {
        {999, 123, TKestuDMAgencia::KestuSAgenciaRepetida().arg(123).arg(QStringLiteral("999"))},
        {998, 1, TKestuDMAgencia::KestuSBancoNaoCadastrado().arg(QStringLiteral("998"))},
    };
    for (const Caso& c : recusas) {
        nova(c.banco, c.numero);
        EXPECT_EQ(MensagemDe([&] { agencia->Gravar(); }), c.erro) << c.banco;
        agencia->Cancelar();
    }
    EXPECT_EQ(Contar(QStringLiteral("AGENCIA")), 2);
}

// A bank or branch still named elsewhere is refused with what names it; once
// free it goes.
TEST_F(BancosTeste, BancoOuAgenciaEmUsoNaoEExcluido)
{
    Inserir("AGENCIA", {{"CODIGOAGENCIABANC", 7}, {"CODIGOBANCO", 341}, {"NUMEROAGENCIA", 57}});
    auto* banco = CriarDMNovoComo<TKestuDMBanco>(QStringLiteral("TKestuDMBanco"));
    ASSERT_NE(banco, nullptr);
    TnDMGuard gb(banco);
    banco->Abrir();
    auto* agencia = CriarDMNovoComo<TKestuDMAgencia>(QStringLiteral("TKestuDMAgencia"));
    ASSERT_NE(agencia, nullptr);
    TnDMGuard ga(agencia);
    agencia->Abrir();
    const auto excluirBanco = [&](int codigo) {
        banco->Refresh();
        if (!banco->nClientDataSet->Locate(QStringLiteral("CODIGOBANCO"), {codigo})) return QStringLiteral("<não achou>");
        const QString erro = MensagemDe([&] { banco->Excluir(); });
        banco->Cancelar();
        return erro;
    };
    const auto excluirAgencia7 = [&] {
        agencia->Refresh();
        if (!agencia->nClientDataSet->Locate(QStringLiteral("CODIGOAGENCIABANC"), {7})) return QStringLiteral("<não achou>");
        const QString erro = MensagemDe([&] { agencia->Excluir(); });
        agencia->Cancelar();
        return erro;
    };
    const auto nomeBanco = [](int codigo) {
        return Valor(QStringLiteral("select NOMEBANCO from BANCO where CODIGOBANCO = ?"), {codigo}).toString();
    };

    // The bank 341 is named by the branch 7 from the start.
    struct Caso {
        const char* tabela;
        QVariantMap linha;
        const char* chave;  // the row's key column, to take it away again
        int banco;          // the bank refused (0: none)
        QString usoBanco;
        QString usoAgencia; // what names the branch 7 (empty: nothing)
    };
    const Caso casos[] = {
        {"AGENCIA", {{"CODIGOAGENCIABANC", 8}, {"CODIGOBANCO", 1}, {"NUMEROAGENCIA", 1}}, "CODIGOAGENCIABANC", 1,
         QStringLiteral("Agências"), QString()},
        {"CAIXACONTA",
         {{"CODIGOCAIXACONTA", 1}, {"DESCRCAIXACONTA", "CONTA"}, {"CODIGOBANCO", 341}, {"NUMEROAGENCIA", 57},
          {"TAXAMULTACONTA", 0}, {"TAXAJUROCONTA", 0}, {"TARIFABANCARIA", 0}},
         "CODIGOCAIXACONTA", 341, QStringLiteral("Agências, Contas Caixa"), QStringLiteral("Contas Caixa")},
        {"DOVRACHEQUE", {{"CODIGOESCRIT", 1}, {"CODIGOCHEQUE", 1}, {"CODIGOBANCO", 237}, {"CODIGOAGENCIABANC", 7}},
         "CODIGOCHEQUE", 237, QStringLiteral("Cheques"), QStringLiteral("Cheques")},
        {"PESSOACONTABANC", {{"CODIGOPESSOAFIN", 1}, {"CODIGOCONTABANC", 1}, {"CODIGOAGENCIABANC", 7}}, "CODIGOCONTABANC", 0,
         QString(), QStringLiteral("Dados Bancários de Pessoas")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabela);
        const QString tabela = QString::fromLatin1(c.tabela);
        Inserir(tabela, c.linha);
        if (c.banco) {
            EXPECT_EQ(excluirBanco(c.banco), TKestuDMBanco::KestuSBancoEmUso()
                                                 .arg(c.banco, 3, 10, QChar(u'0'))
                                                 .arg(nomeBanco(c.banco), c.usoBanco));
        }
        EXPECT_EQ(excluirAgencia7(), c.usoAgencia.isEmpty() ? QStringLiteral("<nada foi lançado>")
                                                            : TKestuDMAgencia::KestuSAgenciaEmUso().arg(57).arg(
                                                                  QStringLiteral("341"), c.usoAgencia));
        if (c.usoAgencia.isEmpty()) {
            // it went: back for the next cases
            Inserir("AGENCIA", {{"CODIGOAGENCIABANC", 7}, {"CODIGOBANCO", 341}, {"NUMEROAGENCIA", 57}});
        }
        const QString chave = QString::fromLatin1(c.chave);
        nDMConexao().Executar(QStringLiteral("delete from %1 where %2 = ?").arg(tabela, chave), {c.linha.value(chave)});
    }
    EXPECT_EQ(Contar(QStringLiteral("BANCO"), QStringLiteral("CODIGOBANCO in (1, 237, 341)")), 3);
    EXPECT_EQ(Contar(QStringLiteral("AGENCIA")), 1);
    // Free now: the branch and then its bank go.
    EXPECT_EQ(excluirAgencia7(), QStringLiteral("<nada foi lançado>"));
    EXPECT_EQ(Contar(QStringLiteral("AGENCIA")), 0);
    EXPECT_EQ(excluirBanco(341), QStringLiteral("<nada foi lançado>"));
    EXPECT_EQ(Contar(QStringLiteral("BANCO"), QStringLiteral("CODIGOBANCO = 341")), 0);
}
