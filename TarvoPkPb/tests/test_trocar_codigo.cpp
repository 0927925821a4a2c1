// Person-code change and the office-client transfer.
#include "nTestes.h"
#include "TarvoDPEscritorioCliente_U.h"
#include "TarvoDPTrocarCliente_U.h"
#include "pessoas/nTrocarCodigoPessoa.h"
#include "transacoes/TarvoIntegracaoDovra.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include <QDir>
#include <QFile>
#include <QSettings>

namespace {

// Checks that changing a person's code carries the rows that refer to it, and that a refused or
// failed change leaves the database as it was. Each test inserts its own rows, queues the dialog
// answers, runs one of the two processes and then compares tables, messages and the integration
// file. The single change takes its two codes as parameters, while the transfer reads clients from
// a memory table and picks the new codes itself. The settings key below tells the program where
// that integration file is, and the fixture points it at a temporary one.
const QString kChaveArquivoTrocarCodigo = QStringLiteral("integracao/arquivoFinDovra");

class TrocaCodigo : public TnTesteBanco {
protected:
    // The base class is set up first. Any file left by an earlier test is deleted, because the
    // tests compare its whole content or require that it does not exist.
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        m_arquivo = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("integracao_troca.txt"));
        QFile::remove(m_arquivo);
        QSettings().setValue(kChaveArquivoTrocarCodigo, m_arquivo);
    }
    // QSettings outlives the test, so without the removal later tests would go on using this
    // temporary path.
    void TearDown() override
    {
        QSettings().remove(kChaveArquivoTrocarCodigo);
        TnTesteBanco::TearDown();
    }
    // The name and the federal number are both derived from the code, 15 giving "Pessoa 15" and
    // "15". A row can thus still be recognised by its old values after it has been renumbered.
    static void Pessoa(int codigo)
    {
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", codigo}, {"NOME", QStringLiteral("Pessoa %1").arg(codigo)},
                                     {"TIPOINSCFEDERAL", 2}, {"INSCFEDERAL", QStringLiteral("%1").arg(codigo)}});
    }
    // Inserts the person as well, so a test must not also call Pessoa with the same code. The
    // three tables then share one code that has to move together.
    static void Cliente(int codigo)
    {
        Pessoa(codigo);
        Inserir("CLIENTE", {{"CODIGOCLIENTE", codigo}, {"RAZAOSOCIALCLIENTE", QStringLiteral("Cliente %1").arg(codigo)}});
        Inserir("CLIENTESERVICOESCRIT", {{"CODIGOCLIENTE", codigo}, {"CODIGOSERVICOESCRIT", 1}});
    }
    // Rows holding `codigo` in any column of the list.
    static int LinhasComCodigo(int codigo, TnColunaPessoa::TTipo tipo)
    {
        // Counts per column, so a row with the code in two listed columns counts twice. That does
        // no harm where the expected result is zero. Columns marked Antiga are left out.
        int n = 0;
        for (const TnColunaPessoa& c : ColunasCodigoPessoa())
            if (c.Tipo == tipo && !c.Antiga) n += Contar(c.Tabela, c.Coluna + QStringLiteral(" = ?"), {codigo});
        return n;
    }
    // Rows of every table of the list.
    static int TotalLinhas()
    {
        // A table appears in the list once for each of its columns, and the set keeps it from
        // being counted more than once.
        QSet<QString> tabelas;
        for (const TnColunaPessoa& c : ColunasCodigoPessoa())
            if (!c.Antiga) tabelas.insert(c.Tabela);
        int n = 0;
        for (const QString& t : tabelas) n += Contar(t);
        return n;
    }
    // Builds the process with both codes already in its parameters, ready to run without a form.
    // The caller owns the result.
    std::unique_ptr<TTarvoDPTrocarCliente> NovaTroca(int de, int para)
    {
        auto* p = dynamic_cast<TTarvoDPTrocarCliente*>(CriarDMNovo(QStringLiteral("TTarvoDPTrocarCliente")));
        EXPECT_NE(p, nullptr);
        p->Param(QStringLiteral("pCodigoCliente")).SetAsInteger(de);
        p->Param(QStringLiteral("pCodigoClienteDest")).SetAsInteger(para);
        return std::unique_ptr<TTarvoDPTrocarCliente>(p);
    }
    QString m_arquivo;
};

// Deleter for modules held through the base class pointer: they are released with
// DestruirDMDefinitivo instead of a plain delete.
struct Liberar {
    void operator()(TnDataModule* d) const { DestruirDMDefinitivo(d); }
};

TEST_F(TrocaCodigo, EscritorioRenumeradoLevaSuasLinhas)
{
    Pessoa(15);
    Inserir("ESCRITORIO", {{"CODIGOESCRIT", 15}, {"NOMEESCRIT", "Escritório Quinze"}, {"CODIGOEMPRESA", 3},
                           {"CODIGOTRIBMUNICSERVICO", "0107"}});
    Inserir("PESSOACONTABANC", {{"CODIGOPESSOAFIN", 15}, {"CODIGOCONTABANC", 1}, {"CODIGOPESSOATITULAR", 15},
                                {"NRCONTABANC", "123"}, {"PADRAO", 1}});
    Inserir("DOVRACHEQUE", {{"CODIGOESCRIT", 15}, {"CODIGOCHEQUE", 1}, {"NUMEROCHEQUE", 77}, {"TIPOCHEQUE", 1}});
    Inserir("DOVRAACERTO", {{"CODIGOESCRIT", 15}, {"CODIGOACERTO", 4}, {"DATAACERTO", QDate(2024, 2, 1)}, {"TIPOACERTO", 1}});
    // This table points at the office through CODIGOPESSOACONTA and has no CODIGOESCRIT here, so
    // it shows that references under another column name are followed too.
    Inserir("DOVRACONTA", {{"CODIGOCONTA", 9}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "1"}, {"DESCRCONTA", "Banco"},
                           {"NATURSALDO", 1}, {"CODIGOPESSOACONTA", 15}, {"CODIGOCONTABANC", 1}});
    Dlg().Responder(0);   // "Sim"

    std::unique_ptr<TTarvoDPTrocarCliente> p = NovaTroca(15, 20);
    ASSERT_TRUE(p->ExecutarProcesso());
    EXPECT_EQ(Dlg().Perguntas, QStringList{"Confirma Troca de Código?"});
    EXPECT_EQ(p->MsgTree().Textos(ntMsgConfirmacao), (QStringList{"Escritório 15 renumerado para 20.", "Concluído!"}));
    // Nothing may still hold 15, whether the column is listed as a person code or as an office
    // code. The checks after this one show that the rows were moved and not simply deleted.
    EXPECT_EQ(LinhasComCodigo(15, TnColunaPessoa::Pessoa) + LinhasComCodigo(15, TnColunaPessoa::Escritorio), 0);
    EXPECT_EQ(Contar("ESCRITORIO", "CODIGOESCRIT = 20 and NOMEESCRIT = 'Escritório Quinze' and CODIGOTRIBMUNICSERVICO = '0107'"), 1);
    // The renumbered person has the office's name and company, no longer "Pessoa 15", but keeps
    // its own federal number '15', which is data and not a reference to the code.
    EXPECT_EQ(Contar("PESSOAFINANCEIRO", "CODIGOPESSOAFIN = 20 and NOME = 'Escritório Quinze' and CODIGOEMPRESA = 3 "
                                         "and TIPOINSCFEDERAL = 2 and INSCFEDERAL = '15'"), 1);
    EXPECT_EQ(Contar("PESSOACONTABANC", "CODIGOPESSOAFIN = 20 and CODIGOPESSOATITULAR = 20 and NRCONTABANC = '123'"), 1);
    EXPECT_EQ(Contar("DOVRACHEQUE", "CODIGOESCRIT = 20 and NUMEROCHEQUE = 77"), 1);
    EXPECT_EQ(Contar("DOVRAACERTO", "CODIGOESCRIT = 20 and CODIGOACERTO = 4"), 1);
    EXPECT_EQ(Contar("DOVRACONTA", "CODIGOPESSOACONTA = 20"), 1);
}

TEST_F(TrocaCodigo, RecusasNaoGravamNada)
{
    Pessoa(15);
    Pessoa(16);
    Inserir("ESCRITORIO", {{"CODIGOESCRIT", 15}, {"NOMEESCRIT", "Quinze"}});
    Inserir("DOVRACHEQUE", {{"CODIGOESCRIT", 15}, {"CODIGOCHEQUE", 1}});
    // Taken after all the inserts, as the baseline that each case must leave unchanged.
    const int antes = TotalLinhas();

    struct Caso { int de, para; bool sim; const char* erro; };
    // The first destination belongs to an existing person and the second equals the origin; both
    // raise an error. In the third the codes are fine but the user declines, which is no error:
    // the process returns true and changes nothing.
    const Caso casos[] = {
        {15, 16, true, "Código de destino já existente. Favor escolher outro código!"},
        {15, 15, true, "Códigos de origem e destino devem ser diferentes!"},
        {15, 30, false, nullptr},   // "Não" to the question
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.para);
        Dlg().Responder(c.sim ? 0 : 1);
        std::unique_ptr<TTarvoDPTrocarCliente> p = NovaTroca(c.de, c.para);
        if (c.erro)
            EXPECT_EQ(MensagemDe([&] { p->ExecutarProcesso(); }), QString::fromUtf8(c.erro));
        else
            EXPECT_TRUE(p->ExecutarProcesso());
        EXPECT_EQ(TotalLinhas(), antes);
        // The total alone would not notice a renumbering, which keeps the number of rows, so the
        // old office code is looked up as well.
        EXPECT_EQ(Contar("ESCRITORIO", "CODIGOESCRIT = 15"), 1);
    }
}

TEST_F(TrocaCodigo, TransferenciaRenumeraParaOsCodigosLivres)
{
    Cliente(12);
    Cliente(30);
    // Occupies a code in the middle of the target range, so that the transfer has to skip it.
    Pessoa(10001);
    QFile f(m_arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The text has no line break at its end. The transfer must keep it and start a new line before
    // each of its own entries.
    f.write("Linha anterior");
    f.close();

    // The module is owned here; p is only a typed view of the same object and must not be deleted.
    std::unique_ptr<TnDataModule, Liberar> dm(CriarDMNovo(QStringLiteral("TTarvoDPEscritorioCliente")));
    auto* p = dynamic_cast<TTarvoDPEscritorioCliente*>(dm.get());
    ASSERT_NE(p, nullptr);
    for (int codigo : {12, 30}) {
        p->FMemTable()->Append();
        p->FMemTable()->FieldByName("CodigoCliente")->SetAsInteger(codigo);
        p->FMemTable()->Post();
    }
    Dlg().Responder(0);
    ASSERT_TRUE(p->ExecutarProcesso());

    EXPECT_EQ(Dlg().Perguntas, QStringList{"O(s) Cliente(s) será(ão) transferido(s). Deseja continuar?"});
    EXPECT_TRUE(Dlg().Mensagens.contains("Cliente(s) transferido(s) com sucesso!"));
    EXPECT_TRUE(p->FExecutou);
    // Clients take the lowest free codes from 10000 upwards, in row order: 12 gets 10000, 10001 is
    // taken, so 30 gets 10002. Each entry is preceded by CR LF and the last one has none after it.
    EXPECT_EQ(LerArquivo(m_arquivo),
              "Linha anterior\r\nCliente 12 renumerado para 10000.\r\nCliente 30 renumerado para 10002.");
    EXPECT_EQ(Contar("CLIENTE", "CODIGOCLIENTE in (10000, 10002)"), 2);
    EXPECT_EQ(Contar("CLIENTESERVICOESCRIT", "CODIGOCLIENTE in (10000, 10002)"), 2);
    EXPECT_EQ(Contar("PESSOAFINANCEIRO", "CODIGOPESSOAFIN in (12, 30)"), 0);
    EXPECT_EQ(Contar("PESSOAFINANCEIRO", "CODIGOPESSOAFIN = 10002 and NOME = 'Pessoa 30'"), 1);
}

TEST_F(TrocaCodigo, TransferenciaQueFalhaNaoGravaNada)
{
    Cliente(12);
    std::unique_ptr<TnDataModule, Liberar> dm(CriarDMNovo(QStringLiteral("TTarvoDPEscritorioCliente")));
    auto* p = dynamic_cast<TTarvoDPEscritorioCliente*>(dm.get());
    ASSERT_NE(p, nullptr);
    // Adds one row the way a user would. It takes a QVariant and runs inside MensagemDe when the
    // row itself is expected to be refused.
    auto linha = [&](const QVariant& v) {
        p->FMemTable()->Append();
        p->FMemTable()->FieldByName("CodigoCliente")->SetValue(v);
        p->FMemTable()->Post();
    };
    // The row checks, before any question.
    EXPECT_EQ(MensagemDe([&] { linha(10000); }), "O código do cliente deve ser menor ou igual a 9999.");
    // The refused row is still being inserted and has to be dropped before the next one is added.
    p->FMemTable()->Cancel();
    linha(12);
    // A repeated client is accepted as a row; the repetition is only found when the process runs
    // and looks at the rows together.
    linha(12);
    EXPECT_EQ(MensagemDe([&] { p->ExecutarProcesso(); }), "O cliente só pode ser informado uma única vez. Verifique!");
    p->FMemTable()->Last();
    p->FMemTable()->Edit();
    // Blanks the second 12. The duplicate is gone, but only one of the two rows now names a
    // client, so the process asks for 2.
    p->FMemTable()->FieldByName("CodigoCliente")->Clear();
    p->FMemTable()->Post();
    EXPECT_EQ(MensagemDe([&] { p->ExecutarProcesso(); }), "Será necessário informar 2 cliente(s). Verifique");
    EXPECT_TRUE(Dlg().Perguntas.isEmpty());

    // 44 is no person: its renumbering fails and takes 12's back with it.
    p->FMemTable()->Edit();
    // 44 is within the limit and not repeated, so it passes the row checks and the question is
    // reached. The failure comes only during the renumbering, after client 12 has been handled.
    p->FMemTable()->FieldByName("CodigoCliente")->SetAsInteger(44);
    p->FMemTable()->Post();
    Dlg().Responder(0);
    EXPECT_EQ(MensagemDe([&] { p->ExecutarProcesso(); }), "Pessoa 44 não encontrada.");
    EXPECT_EQ(Contar("CLIENTE", "CODIGOCLIENTE = 12"), 1);
    EXPECT_EQ(Contar("PESSOAFINANCEIRO", "CODIGOPESSOAFIN >= 10000"), 0);
    // SetUp removed the file, so finding it here would mean that lines were written for a transfer
    // that was undone.
    EXPECT_FALSE(QFile::exists(m_arquivo));
    EXPECT_FALSE(p->FExecutou);
}

TEST_F(TrocaCodigo, LinhasOferecidasQuandoFaltamCodigos)
{
    // 40 offices; 9970 persons up to 9999 leave 29 codes: 11 clients asked.
    for (int e = 1; e <= 40; ++e) Inserir("ESCRITORIO", {{"CODIGOESCRIT", e}, {"NOMEESCRIT", QStringLiteral("E%1").arg(e)}});
    auto pessoas = [](int ate) {
        // the persons 1 to `ate` (the offices' among them, kept)
        nDMConexao().ExecuteDirect(QStringLiteral("delete from PESSOAFINANCEIRO where CODIGOPESSOAFIN > ?"), {ate});
        nDMConexao().ExecuteDirect(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
                                                  "insert into PESSOAFINANCEIRO (CODIGOPESSOAFIN, NOME) select i, 'P' from n "
                                                  "where i not in (select CODIGOPESSOAFIN from PESSOAFINANCEIRO)"),
                                   {ate});
    };
    std::unique_ptr<TnDataModule, Liberar> dm(CriarDMNovo(QStringLiteral("TTarvoDPEscritorioCliente")));
    auto* p = dynamic_cast<TTarvoDPEscritorioCliente*>(dm.get());
    ASSERT_NE(p, nullptr);
    pessoas(9970);
    EXPECT_EQ(p->PrepararTabela(), 11);
    EXPECT_EQ(p->FMemTable()->RecordCount(), 11);
    ASSERT_EQ(Dlg().Mensagens.size(), 1);
    EXPECT_TRUE(Dlg().Mensagens[0].startsWith("Informe 11 cliente(s) com código menor ou igual a 9999 para ser(em) utilizado(s)"));
    // Now 9999 - 9959 = 40 codes are free, exactly one for each office, so no client is needed.
    // The 11 rows from the first call must be cleared and no second message shown.
    pessoas(9959);
    EXPECT_EQ(p->PrepararTabela(), 0);
    EXPECT_TRUE(p->FMemTable()->IsEmpty());
    EXPECT_EQ(Dlg().Mensagens.size(), 1);
}

} // namespace
