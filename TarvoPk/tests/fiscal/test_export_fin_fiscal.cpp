// The fiscal export: parameters, the selection of the invoices and the four
// files for the fiscal module's import, checked byte by byte against lines
// written from the files' layouts.
#include "nTestes.h"
#include "ApoioTesteFaturamento.h"
#include "fiscal/TarvoDPExportFinFiscal_U.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include "registration/nAction.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

using apoio_faturamento::InserirContaReceber;
using apoio_faturamento::InserirNota;

namespace {

// Runs the fiscal export over a small set of invoices and compares the files it writes with lines
// assembled here field by field. SetUp inserts the office, clients, services and three invoices,
// then creates the process p and fills its parameters; a test changes rows or parameters before
// calling Executar. Results are read from the temporary folder through Arquivo and from the
// process's message tree, which keeps its texts between runs until LimparMsgLista. The later tests
// also cover destination companies, natures, menu entries and the report of refused rows.
QString EfB(int n) { return QString(n, u' '); }
// Pads on the right and never cuts: a text longer than n would make the whole expected line
// longer.
QString EfR(const QString& s, int n) { return s.leftJustified(n, u' '); }
// Amounts come in two widths, 14 characters here and 13 below, both with a point and two decimals.
// Using one for the other would shift every later field.
const QString EfZ14 = QStringLiteral("00000000000.00");
const QString EfZ13 = QStringLiteral("0000000000.00");
// A tax group of Nota.txt that is all zeros (base, rate, value).
const QString EfZImp = EfZ13 + QStringLiteral("00.0000") + EfZ13;

class ExportFinFiscalTeste : public TnTesteBanco {
protected:
    // The invoices are chosen to take different paths: A1 has a refund and two due dates, A2 is
    // cancelled and has an NFS-e number, and A3 belongs to a client that cannot be exported. The
    // process is created last, once the rows are in place.
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        ASSERT_TRUE(m_pasta.isValid());
        Inserir(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório"}, {"CODIGOEMPRESA", 1},
                                               {"CODIGOESTAB", 1}});
        Inserir(QStringLiteral("ESTAB"), {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Matriz"},
                                          {"SIGLAESTADO", "SP"}, {"CODIGOMUNIC", 100}});
        // The rates the expected lines are worked out with: 2% of 1234.50 is 24.69 of ISS, and
        // 1.5% is 18.5175, rounded to 18.52 of IRRF.
        Inserir(QStringLiteral("CFGESCRITORIO"),
                {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"}, {"CODIGOHISTCRED", 1},
                 {"CODIGOHISTCONTCRED", 1}, {"ALIQISS", "2.0000"}, {"ALIQIRRF", "1.50"}, {"ALIQINSS", "11.00"},
                 {"ALIQPIS", "0.65"}, {"ALIQCOFINS", "3.00"}, {"ALIQCSLL", "1.00"}, {"DEDUZIRRESSARCIMENTOS", "1"},
                 {"SOMARDESCONTOS", "1"}});
        // CODIGOESTAD is what Cliente.txt carries (8257 becomes "008257"), while Nota.txt carries
        // the municipality number (137 becomes "000137").
        Inserir(QStringLiteral("MUNICIPIO"), {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 137}, {"NOMEMUNIC", "São José"},
                                              {"CODIGOESTAD", 8257}});
        Inserir(QStringLiteral("MUNICIPIO"), {{"SIGLAESTADO", "SP"}, {"CODIGOMUNIC", 100}, {"NOMEMUNIC", "Campinas"},
                                              {"CODIGOESTAD", 3509}});
        Cliente(10, "SC", 137);
        // Client 11 has neither state nor municipality, so its invoices are left out and its name
        // goes to the warnings.
        Inserir(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", 11}, {"RAZAOSOCIALCLIENTE", "Sem Endereço"}});
        Servico(1, "Consultoria contábil", 1, "1");
        // The type 2 service is the refund: its items are subtracted from the gross value, and its
        // item line shows an ISS rate of 00.00.
        Servico(2, "Reembolso de despesas", 2, "0");
        Servico(3, "Crédito anterior", -2, "0");

        // A1: 1334.50 less a refund of 100.00: 1234.50; three items; due
        // dates 20 March and 10 April.
        Nota(1, {{"VALORBRUTO", "1334.50"}, {"BASEISS", "1234.50"}, {"VALORISS", "24.69"}, {"BASEIRRF", "1234.50"},
                 {"VALORIRRF", "18.52"}, {"OBSERVNOTA", "Serviços de março"}});
        Item(1, 1, 1, "2", "500.00", "1000.00");
        Item(1, 2, 1, "1", "234.50", "234.50");
        Item(1, 3, 2, "1", "100.00", "100.00");
        // The later due date is inserted first. The expected line has 20/03/2024, so the export
        // has to pick the earliest date and not the first row stored.
        InserirContaReceber(1, QStringLiteral("D2"), {{"SERIENS", "A"}, {"NUMERONS", 1}, {"DATAVCTOCR", QDate(2024, 4, 10)}});
        InserirContaReceber(1, QStringLiteral("D1"), {{"SERIENS", "A"}, {"NUMERONS", 1}, {"DATAVCTOCR", QDate(2024, 3, 20)}});
        // A2: cancelled, on term, with an NFS-e number, no receivable.
        Nota(2, {{"VALORBRUTO", "500.00"}, {"CANCELADANS", "1"}, {"VISTAPRAZO", 2}, {"DATAEMISSAONS", QDate(2024, 3, 6)}});
        Item(2, 1, 1, "1", "500.00", "500.00");
        // The NFS-e number replaces the invoice number in the files, cut to its last six digits:
        // 202400000000123 becomes "000123", not "000002".
        Inserir(QStringLiteral("SERVICONOTACOMPLEM"), {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 2},
                                                       {"NFSENUMERO", "202400000000123"}});
        // A3: a client without municipality.
        Nota(3, {{"CODIGOCLIENTE", 11}});
        Item(3, 1, 1, "1", "1000.00", "1000.00");

        m_dm = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDPExportFinFiscal")));
        p = dynamic_cast<TTarvoDPExportFinFiscal*>(m_dm->get());
        ASSERT_NE(p, nullptr);
        p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
        p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
        p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
        // Both kinds of movement are selected, cash and on term, so A1 and A2 are both exported by
        // default.
        p->Param(QStringLiteral("pMovimento")).SetAsString(QStringLiteral("1;2"));
        p->Param(QStringLiteral("pArqDestinoNota")).SetAsString(QDir::toNativeSeparators(m_pasta.path()));
        // Must come after p exists, as it sets parameters on it.
        ItensNota(true);
    }
    void TearDown() override
    {
        m_dm.reset();
        DestruirTodosDM();
        TnTesteBanco::TearDown();
    }
    // The accents and punctuation matter to the expected line: "Ação" is written as "Acao", the
    // postal code loses its hyphen, and the area code and phone number are joined. The tax and
    // state registration numbers keep theirs.
    static void Cliente(int codigo, const char* uf, int munic)
    {
        Inserir(QStringLiteral("CLIENTE"),
                {{"CODIGOCLIENTE", codigo}, {"RAZAOSOCIALCLIENTE", "Cliente Ação Ltda"}, {"NOMEFANTASIACLIENTE", "Ação"},
                 {"TIPOINSCR", 2}, {"INSCRFEDERAL", "12.345.678/0001-90"}, {"ENDERECOCLIENTE", "Rua das Flores"},
                 {"BAIRROENDERCLIENTE", "Centro"}, {"SIGLAESTADO", QString::fromLatin1(uf)}, {"CODIGOMUNIC", munic},
                 {"CEPENDERCLIENTE", "88100-000"}, {"DDDFONECLIENTE", "48"}, {"NUMEROFONECLIENTE", "32221111"},
                 {"PRODUTRURAL", "0"}, {"INSCRESTAD", "255.123.456"}});
    }
    static void Servico(int codigo, const char* descr, int tipo, const char* iss)
    {
        Inserir(QStringLiteral("SERVICOESCRIT"),
                {{"CODIGOSERVICOESCRIT", codigo}, {"DESCRSERVICOESCRIT", QString::fromUtf8(descr)}, {"UNIDSERVICOESCRIT", "UN"},
                 {"VALORSERVICOESCRIT", "0"}, {"TIPOSERVICO", tipo}, {"ISS", QString::fromLatin1(iss)}, {"PIS", "0"},
                 {"COFINS", "0"}, {"CSLL", "0"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 0}});
    }
    // An invoice of series A, client 10, 5 March, cash, taxes all zero.
    static void Nota(int numero, const QVariantMap& extra)
    {
        QVariantMap v;
        // Sets the base of each tax to zero, so a test states just the taxes it needs. The values
        // in extra go in afterwards and replace a zero with the same key, as BASEISS does for A1.
        for (const char* c : {"IRRF", "CSLL", "PIS", "COFINS", "ISS", "INSS", "ISSRETIDO"})
            v.insert(QStringLiteral("BASE") + QString::fromLatin1(c), "0");
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirNota(1, QStringLiteral("A"), numero, v);
    }
    // Inserts the total exactly as given. Nothing here multiplies quantity by unit price, so the
    // caller keeps them consistent, as in 2 x 500.00 = 1000.00.
    static void Item(int numero, int seq, int servico, const char* qtd, const char* unit, const char* total)
    {
        Inserir(QStringLiteral("SERVICONOTAITEM"),
                {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", numero}, {"SEQSERVNOTAITEM", seq},
                 {"CODIGOSERVICOESCRIT", servico}, {"QTDADESERVNOTAITEM", qtd}, {"VALORUNITSERVNOTAITEM", unit},
                 {"VALORTOTALSERVNOTAITEM", total}});
    }
    // The change has to be announced through ParamChange, since it switches the dependent
    // parameters. pCSTISS is filled after that, and just when items are on, because it is then
    // required.
    void ItensNota(bool sim)
    {
        p->Param(QStringLiteral("GerarItensNota")).SetAsString(sim ? QStringLiteral("1") : QStringLiteral("0"));
        p->ParamChange(p->Param(QStringLiteral("GerarItensNota")));
        if (sim) p->Param(QStringLiteral("pCSTISS")).SetAsInteger(1);
    }
    QString Caminho(const QString& nome) const { return m_pasta.path() + u'/' + nome; }
    QByteArray Arquivo(const QString& nome) const
    {
        QFile f(Caminho(nome));
        // A missing file returns a marker text, so a test can tell it from a file that exists and
        // is empty.
        if (!f.open(QIODevice::ReadOnly)) return QByteArrayLiteral("<sem arquivo>");
        return f.readAll();
    }
    // The expected bytes: each line in Windows-1252 (here only characters
    // of Latin-1) with CR LF.
    static QByteArray Linhas(const QStringList& linhas)
    {
        QByteArray b;
        // The last line also ends in CR LF, and an empty list gives no bytes at all.
        for (const QString& l : linhas) b += l.toLatin1() + "\r\n";
        return b;
    }
    // The widths add up to 282 characters. Accents are removed here, as in Servico.txt, while the
    // observation in Nota.txt keeps them.
    static QString LinhaCliente()
    {
        return QStringLiteral("000010") + EfR("Acao", 20) + "J" + "12.345.678/0001-90" + EfR("Cliente Acao Ltda", 50)
               + EfR("Rua das Flores", 50) + EfR("Centro", 30) + "SC" + "008257" + EfR("Sao Jose", 30) + "88100000"
               + EfR("4832221111", 15) + "N" + EfR("255.123.456", 25) + EfB(20);
    }
    // Nota.txt of A1 with the observation field given.
    static QString LinhaNotaA1(const QString& observacao)
    {
        // Each field has a fixed place. Counting from 0, the nature starts at 20, the series at
        // 48, the cancelled flag is at 448 and the observation takes 449 to 498. Tests that
        // replace or slice parts of the line depend on these offsets.
        return QStringLiteral("12.345.678/0001-90") + "SC" + "900201" + "000137" + "000001" + "000001" + "NF  " + "A  "
               + "05/03/2024" + "N" + "00000001234.50" + "000.00" + EfZ14 + EfZ14 + EfZ14 + EfZ14 + "02.00" + "00000001234.50"
               + "00000000024.69" + EfB(8) + EfZ14 + EfZ14 + EfZImp + "0000001234.50" + "01.5000" + "0000000018.52" + EfZImp + EfZImp
               + EfZImp + EfZImp + EfZImp + "20/03/2024" + "N" + observacao;
    }
    static QString LinhaNotaA2(const QString& observacao)
    {
        // A2 has no receivable, so its due date repeats the issue date, 06/03/2024. Its taxes are
        // zero, the ISS rate included, and the flag before the observation is "S" for cancelled.
        return QStringLiteral("12.345.678/0001-90") + "SC" + "900202" + "000137" + "000123" + "000123" + "NF  " + "A  "
               + "06/03/2024" + "N" + "00000000500.00" + "000.00" + EfZ14 + EfZ14 + EfZ14 + EfZ14 + "00.00" + EfZ14 + EfZ14 + EfB(8)
               + EfZ14 + EfZ14 + EfZImp + EfZImp + EfZImp + EfZImp + EfZImp + EfZImp + EfZImp + "06/03/2024" + "S" + observacao;
    }
    static QString LinhaItem(const char* numero, const char* codigo, const char* qtd, const char* seq, const char* total,
                             const char* aliq)
    {
        // The item total appears twice, before and after the ISS rate, also for the refund whose
        // rate is 00.00. Text fields are quoted and numbers are not.
        const QString t = QString::fromLatin1(total);
        return QStringLiteral("\"12.345.678/0001-90\",\"") + numero + "\",\"NF  \",\"A  \",\"" + codigo
               + "\",0000.00,0000.00," + EfZ14 + "," + EfZ14 + "," + EfZ14 + "," + EfZ14 + "," + qtd + "," + seq + "," + t + ","
               + EfZ14 + ",000000000.00," + aliq + "," + t + ",000";
    }
    // The tail shared by all the service lines expected here. The static makes the returned
    // reference valid for the whole run.
    static const QString& LinhaServicoFixa()
    {
        static const QString s = QStringLiteral("000.00000.00000000000.00000000000.00010000000000000000000000.00");
        return s;
    }
    // Lets exceptions through, which the test that declines to create a folder relies on. Other
    // failures show up just in the message tree.
    bool Executar() { return p->ExecutarProcesso(); }
    // The folder is removed with the fixture object, so each test starts with an empty one.
    QTemporaryDir m_pasta;
    TTarvoDPExportFinFiscal* p = nullptr;
    std::unique_ptr<TnDMGuard> m_dm;
};

// The main case, with all four files compared whole. A1 uses service 1 twice and the refund
// service once, yet Servico.txt has a single line, for service 1. NotaItem.txt has all three items
// of A1, and also the item of the cancelled A2.
TEST_F(ExportFinFiscalTeste, QuatroArquivosLinhaALinha)
{
    // Amounts keep '.' under a locale whose decimal separator is ','.
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const bool ok = Executar();
    // The default locale belongs to the whole program. It is restored before the ASSERT, which
    // would otherwise end the test with the Brazilian locale still set for the tests that follow.
    QLocale::setDefault(antes);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Arquivo(QStringLiteral("Nota.txt")),
              Linhas({LinhaNotaA1(EfR("Serviços de março", 50)), LinhaNotaA2(EfB(50))}));
    // One client line is written per exported invoice, not per client: A1 and A2 share client 10,
    // so the same line appears twice.
    EXPECT_EQ(Arquivo(QStringLiteral("Cliente.txt")), Linhas({LinhaCliente(), LinhaCliente()}));
    // The cancelled invoice has no service line.
    EXPECT_EQ(Arquivo(QStringLiteral("Servico.txt")),
              Linhas({QStringLiteral("         1") + EfR("Consultoria contabil", 40) + EfB(18) + "UN   " + LinhaServicoFixa()}));
    EXPECT_EQ(Arquivo(QStringLiteral("NotaItem.txt")),
              Linhas({LinhaItem("000001", "         1", "000002.00000", "001", "00000001000.00", "02.00"),
                      LinhaItem("000001", "         1", "000001.00000", "002", "00000000234.50", "02.00"),
                      LinhaItem("000001", "         2", "000001.00000", "003", "00000000100.00", "00.00"),
                      LinhaItem("000123", "         1", "000001.00000", "001", "00000000500.00", "02.00")}));
    // Layout lengths.
    EXPECT_EQ(LinhaNotaA1(EfB(50)).size(), 499);
    EXPECT_EQ(LinhaCliente().size(), 282);
    EXPECT_EQ(p->MsgTree().Textos(ntMsgConfirmacao).value(0), QStringLiteral("Arquivos gerados com sucesso!"));
    // The client without municipality is left out and listed.
    EXPECT_EQ(p->MsgTree().Textos(ntMsgAviso),
              (QStringList{"Foram encontrados clientes sem endereço padrão cadastrado, suas notas fiscais não foram "
                           "integradas. Efetue a correção em: Cadastros / Pessoas ",
                           "11 - Sem Endereço"}));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(m_pasta.path()).entryList(QDir::Files),
              (QStringList{"Cliente.txt", "Nota.txt", "NotaItem.txt", "Servico.txt"}));
}

// With a default description set for the office, the items of an invoice collapse into one line
// with service code 0 and quantity 1. Its total is the invoice's value after the refund: 1334.50 -
// 100.00 = 1234.50 for A1. Servico.txt then has one line, with that description, for both
// invoices.
TEST_F(ExportFinFiscalTeste, DescricaoPadraoUmaLinhaDeItemPorNota)
{
    nDMConexao().Executar(QStringLiteral("update CFGESCRITORIO set DESCRPADRAOSERVICOS = 'Serviços contábeis'"));
    ASSERT_TRUE(Executar());
    EXPECT_EQ(Arquivo(QStringLiteral("NotaItem.txt")),
              Linhas({LinhaItem("000001", "         0", "000001.00000", "001", "00000001234.50", "02.00"),
                      LinhaItem("000123", "         0", "000001.00000", "001", "00000000500.00", "02.00")}));
    EXPECT_EQ(Arquivo(QStringLiteral("Servico.txt")),
              Linhas({QStringLiteral("         0") + EfR("Servicos contabeis", 40) + EfB(18) + "UN8  " + LinhaServicoFixa()}));
    EXPECT_EQ(Arquivo(QStringLiteral("Nota.txt")).count("\r\n"), 2);
}

// Without items NotaItem.txt must not exist, and one left by an earlier run must go, or it could
// be imported with invoices it does not belong to. Servico.txt is still created, empty.
TEST_F(ExportFinFiscalTeste, SemItensNotaItemSaiEServicoFicaVazio)
{
    // Stands for the leftover of an earlier export; it is closed before the run so that its
    // content is on disk and the file is free to be removed.
    QFile antigo(Caminho(QStringLiteral("NotaItem.txt")));
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("antigo");
    antigo.close();
    ItensNota(false);
    ASSERT_TRUE(Executar());
    EXPECT_EQ(QDir(m_pasta.path()).entryList(QDir::Files), (QStringList{"Cliente.txt", "Nota.txt", "Servico.txt"}));
    EXPECT_EQ(Arquivo(QStringLiteral("Servico.txt")), QByteArray());
    EXPECT_EQ(Arquivo(QStringLiteral("Nota.txt")).count("\r\n"), 2);
    EXPECT_EQ(Arquivo(QStringLiteral("Cliente.txt")).count("\r\n"), 2);
}

// For an office in SC, municipality 137, the observation starts with a mark. The client's place
// decides first: elsewhere gives "@F" even with ISS withheld. In the same place a withheld base
// gives "@S" and none gives "@P".
TEST_F(ExportFinFiscalTeste, ObservacaoDoEscritorioDe137SC)
{
    nDMConexao().Executar(QStringLiteral("update ESTAB set SIGLAESTADO = 'SC', CODIGOMUNIC = 137"));
    ItensNota(false);
    struct Caso { const char* uf; int munic; const char* retido; const char* marca; };
    // The last case has the office's municipality number but another state, so the two must be
    // compared together.
    const Caso casos[] = {{"SC", 137, "500.00", "@S"}, {"SC", 137, "0", "@P"}, {"SC", 88, "500.00", "@F"},
                          {"PR", 137, "0", "@F"}};
    for (const Caso& c : casos) {
        // Client and invoice are updated in place and the export is run again, so each round
        // overwrites the files of the one before.
        nDMConexao().Executar(QStringLiteral("update CLIENTE set SIGLAESTADO = ?, CODIGOMUNIC = ? where CODIGOCLIENTE = 10"),
                              {QString::fromLatin1(c.uf), c.munic});
        nDMConexao().Executar(QStringLiteral("update SERVICONOTA set BASEISSRETIDO = ? where NUMERONS = 1"),
                              {QString::fromLatin1(c.retido)});
        ASSERT_TRUE(Executar()) << c.marca;
        // Splitting at the line feed leaves the carriage return at the end of each piece, which
        // does not move the positions read below.
        const QList<QByteArray> linhas = Arquivo(QStringLiteral("Nota.txt")).split('\n');
        ASSERT_GE(linhas.size(), 2);
        // Positions 450-499: the mark and the first 48 characters.
        EXPECT_EQ(QString::fromLatin1(linhas[0].mid(449, 50)),
                  QString::fromLatin1(c.marca) + EfR(QStringLiteral("Serviços de março"), 48)) << c.uf << c.munic;
        // The cancelled invoice is "@C" wherever its client is.
        EXPECT_EQ(QString::fromLatin1(linhas[1].mid(449, 2)), QStringLiteral("@C"));
        // Index 448 is the cancelled flag, just before the mark.
        EXPECT_EQ(linhas[1].at(448), 'S');
    }
}

// A negative amount has no form in the fixed-width field, so the run fails at A2, after A1 was
// already handled. The good files of the first run must survive byte for byte, which means the new
// ones may not replace them until all are complete.
TEST_F(ExportFinFiscalTeste, ValorQueNaoCabeDeixaOsArquivosAnteriores)
{
    ASSERT_TRUE(Executar());
    const QByteArray nota = Arquivo(QStringLiteral("Nota.txt"));
    const QByteArray item = Arquivo(QStringLiteral("NotaItem.txt"));
    nDMConexao().Executar(QStringLiteral("update SERVICONOTA set VALORINSS = '-5.00' where NUMERONS = 2"));
    // Without this the success message of the first run would still be in the tree and the last
    // check would fail.
    p->LimparMsgLista();
    Executar();
    EXPECT_EQ(Arquivo(QStringLiteral("Nota.txt")), nota);
    EXPECT_EQ(Arquivo(QStringLiteral("NotaItem.txt")), item);
    // Still the four files of the first run, with no half-written one beside them.
    EXPECT_EQ(QDir(m_pasta.path()).entryList(QDir::Files).size(), 4);
    const QStringList erros = p->MsgTree().Textos(ntMsgErro);
    ASSERT_EQ(erros.size(), 2);
    EXPECT_EQ(erros[0], QStringLiteral("Os arquivos não puderam ser gerados!"));
    // The second message says which invoice and which field stopped the export, so the user can
    // find the row.
    EXPECT_TRUE(erros[1].startsWith(QStringLiteral("Mensagem original: Nota 2 série A"))) << erros[1].toStdString();
    EXPECT_TRUE(erros[1].contains(QStringLiteral("valor INSS"))) << erros[1].toStdString();
    EXPECT_TRUE(p->MsgTree().Textos(ntMsgConfirmacao).isEmpty());
}

// Client 11 has invoices 3 and 5, the latter with two items, and must still be listed once. The
// same list is expected whether the export succeeds, fails at an invoice, or finds nothing it can
// export.
TEST_F(ExportFinFiscalTeste, ClientesSemMunicipioListadosUmaVezTambemQuandoOsArquivosFalham)
{
    Inserir(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", 12}, {"RAZAOSOCIALCLIENTE", "Outro Sem Endereço"}});
    Nota(4, {{"CODIGOCLIENTE", 12}});
    Item(4, 1, 1, "1", "10.00", "10.00");
    Nota(5, {{"CODIGOCLIENTE", 11}});
    Item(5, 1, 1, "1", "10.00", "10.00");
    Item(5, 2, 1, "1", "10.00", "10.00");
    const QStringList avisos{"Foram encontrados clientes sem endereço padrão cadastrado, suas notas fiscais não foram "
                             "integradas. Efetue a correção em: Cadastros / Pessoas ",
                             "11 - Sem Endereço", "12 - Outro Sem Endereço"};
    // The progress counts the rows written: A1's three items and A2's one.
    int atual = -1, total = -1;
    // Each call overwrites the pair, so the checks see the last progress reported. The -1 start
    // values would show that it was never called.
    p->OnProgressoParcial = [&](const QString&, int a, int t) { atual = a, total = t; };
    ASSERT_TRUE(Executar());
    EXPECT_EQ(p->MsgTree().Textos(ntMsgAviso), avisos);
    EXPECT_EQ(atual, 4);
    // The total leaves out the skipped invoices too: A3, A4 and A5 have four items between them,
    // and none is counted.
    EXPECT_EQ(total, 4);
    // Invoice 2 cannot be written: the clients of the invoices after it
    // are listed all the same.
    nDMConexao().Executar(QStringLiteral("update SERVICONOTA set VALORINSS = '-5.00' where NUMERONS = 2"));
    p->LimparMsgLista();
    Executar();
    EXPECT_EQ(p->MsgTree().Textos(ntMsgErro).value(0), QStringLiteral("Os arquivos não puderam ser gerados!"));
    EXPECT_EQ(p->MsgTree().Textos(ntMsgAviso), avisos);
    // Only clients without a municipality: nothing to export.
    nDMConexao().Executar(QStringLiteral("update SERVICONOTA set CODIGOCLIENTE = 11 where NUMERONS in (1, 2)"));
    // By now all five invoices belong to clients 11 and 12. The run ends with the message for an
    // empty period, but the warnings still explain why.
    p->LimparMsgLista();
    Executar();
    EXPECT_EQ(p->MsgTree().Textos(ntMsgAviso), avisos);
    EXPECT_EQ(p->MsgTree().Textos(ntMsgErro), QStringList{"Não foram encontradas notas fiscais neste escritório/período!"});
}

// A2 is worth 500.00 and gets a refund of 600.00, which makes it -100.00. Unlike an amount that
// does not fit, this drops the one invoice with a warning and the export goes on with A1.
TEST_F(ExportFinFiscalTeste, NotaComValorContabilNegativoFicaDeForaEListada)
{
    // A refund above the gross value.
    Item(2, 2, 2, "1", "600.00", "600.00");
    ASSERT_TRUE(Executar());
    EXPECT_EQ(Arquivo(QStringLiteral("Nota.txt")).count("\r\n"), 1);
    EXPECT_TRUE(p->MsgTree().Textos(ntMsgAviso).contains(QStringLiteral("Série A Nota 2 não exportada: valor contábil negativo.")));
}

TEST_F(ExportFinFiscalTeste, PastaInexistentePerguntaAntesDeCriar)
{
    // Neither of the two levels exists, so a yes has to create the whole path.
    const QString pasta = m_pasta.path() + QStringLiteral("/nova/sub");
    p->Param(QStringLiteral("pArqDestinoNota")).SetAsString(pasta);
    // The answer is queued before the run that will ask. Refusing raises an exception out of
    // Executar and must leave no folder behind.
    Dlg().Responder(1);   // "Não": the run ends with the error
    EXPECT_THROW(Executar(), EnException);
    EXPECT_FALSE(QDir(pasta).exists());
    Dlg().Responder(0);   // "Sim"
    ASSERT_TRUE(Executar());
    EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("/Nota.txt")));
    EXPECT_EQ(Dlg().Perguntas.value(0), QStringLiteral("A Pasta da Nota informada não existe, deseja criar?"));
}

// A null erro means the pair is accepted. The six-digit natures pass just for type 1, the
// seven-digit ones are tried with type 2, and 5933 passes for both. When both natures are wrong,
// as in the second case, the one for cash is reported.
TEST_F(ExportFinFiscalTeste, NaturezaPorTipo)
{
    struct Caso { const char* tipo; const char* vista; const char* prazo; const char* erro; };
    const Caso casos[] = {
        {"1", "900201", "900202", nullptr},
        {"2", "900201", "900202", "pNaturezaAVista"},
        {"2", "5933", "900202", "pNaturezaAPrazo"},
        {"1", "5933", "5933", nullptr},
        {"2", "5933", "5933", nullptr},
        {"2", "9201001", "9201002", nullptr},
        {"1", "93300", "5933", "pNaturezaAVista"},
    };
    for (const Caso& c : casos) {
        p->Param(QStringLiteral("pTipo")).SetAsString(QString::fromLatin1(c.tipo));
        p->Param(QStringLiteral("pNaturezaAVista")).SetAsString(QString::fromLatin1(c.vista));
        p->Param(QStringLiteral("pNaturezaAPrazo")).SetAsString(QString::fromLatin1(c.prazo));
        try {
            p->ValidarDado();
            EXPECT_EQ(c.erro, nullptr) << c.tipo << c.vista;
        } catch (const EnParam& e) {
            // Checked before the comparison below, which would otherwise turn a null into an empty
            // name and hide that an accepted case was refused.
            ASSERT_NE(c.erro, nullptr) << c.tipo << c.vista;
            EXPECT_EQ(e.ParamName(), QString::fromLatin1(c.erro));
            EXPECT_EQ(e.Message(), QStringLiteral("Natureza inválida para este tipo de operação!"));
        }
    }
}

// Each switch is tried both ways, and the state carries over from one case to the next. The
// fixture starts with items on, so "0" comes before "1" for GerarItensNota.
TEST_F(ExportFinFiscalTeste, ParametrosLigadosAosSeusInterruptores)
{
    struct Caso { const char* chave; const char* valor; const char* dependente; bool ligado; };
    const Caso casos[] = {
        {"pTipo", "2", "pArqDestinoNota", false},        {"pTipo", "1", "pArqDestinoNota", true},
        {"pTrocarSerie", "1", "pNovaSerie", true},       {"pTrocarSerie", "0", "pNovaSerie", false},
        {"GerarItensNota", "0", "pCSTISS", false},       {"GerarItensNota", "0", "pDetalharPisCofins", false},
        {"GerarItensNota", "1", "pCSTISS", true},        {"GerarItensNota", "1", "pDetalharPisCofins", true},
    };
    for (const Caso& c : casos) {
        TnParamItem& chave = p->Param(QString::fromLatin1(c.chave));
        chave.SetAsString(QString::fromLatin1(c.valor));
        // Calls the handler directly, as a change made in the form would, so that the dependents
        // follow the new value.
        p->npqPowerParam.OnParamChange(chave);
        const TnParamItem& d = p->Param(QString::fromLatin1(c.dependente));
        EXPECT_EQ(d.Enabled, c.ligado) << c.chave << c.valor << c.dependente;
        // Enabled and Required have to move together: a parameter that is disabled but still
        // required could never be filled in.
        EXPECT_EQ(d.Required, c.ligado) << c.chave << c.valor << c.dependente;
    }
    // The folder proposed is the user's documents folder.
    auto dm = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDPExportFinFiscal")));
    auto* novo = dynamic_cast<TTarvoDPExportFinFiscal*>(dm->get());
    ASSERT_NE(novo, nullptr);
    EXPECT_FALSE(novo->Param(QStringLiteral("pArqDestinoNota")).GetAsString().trimmed().isEmpty());
    // The other module above is new because the fixture's one already had its folder replaced by
    // the temporary one.
    EXPECT_NE(novo->Param(QStringLiteral("pArqDestinoNota")).GetAsString(), QStringLiteral("C:\\"));
}

// For an office in SC, municipality 88, six fixed natures are loaded instead of the two given as
// parameters. So 5933 is not found in the first run, although it is both in the table and in the
// parameters.
TEST_F(ExportFinFiscalTeste, NaturezasDoEscritorioDeFlorianopolis)
{
    // The account code is derived from the nature, so the checks can recompute it: 9202002 % 100
    // is 2.
    for (int cfop : {9201001, 9201002, 9202001, 9202002, 9203001, 9203002, 900201})
        Inserir(QStringLiteral("CFOP"), {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CODIGOCFOP", cfop},
                                         {"CODIGOTABCTBFISVLRCONTABIL", cfop % 100}});
    Inserir(QStringLiteral("CFOP"), {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CODIGOCFOP", 5933},
                                     {"CODIGOTABCTBFISVLRCONTABIL", 33}});
    nDMConexao().Executar(QStringLiteral("update ESTAB set SIGLAESTADO = 'SC', CODIGOMUNIC = 88"));
    p->Param(QStringLiteral("pTipo")).SetAsString(QStringLiteral("2"));
    p->Param(QStringLiteral("pNaturezaAVista")).SetAsString(QStringLiteral("5933"));
    p->Param(QStringLiteral("pNaturezaAPrazo")).SetAsString(QStringLiteral("5933"));
    p->Param(QStringLiteral("pMovimento")).SetAsString(QStringLiteral("2"));
    ItensNota(false);
    Executar();
    EXPECT_TRUE(p->EhEscritFloripa());
    EXPECT_FALSE(p->EhEscritSaoBento());
    for (int cfop : {9201001, 9201002, 9202001, 9202002, 9203001, 9203002})
        EXPECT_EQ(p->PegarTabCtbFis(1, 1, cfop), cfop % 100) << cfop;
    EXPECT_THROW(p->PegarTabCtbFis(1, 1, 5933), EnException);

    // Next run, office elsewhere: the two parameter natures, flag cleared.
    nDMConexao().Executar(QStringLiteral("update ESTAB set SIGLAESTADO = 'SP', CODIGOMUNIC = 100"));
    // The same process object runs again. The natures and the office flag of the first run must
    // not remain, so 5933 is now found (33) and 9201001 no longer is.
    Executar();
    EXPECT_FALSE(p->EhEscritFloripa());
    EXPECT_EQ(p->PegarTabCtbFis(1, 1, 5933), 33);
    try {
        p->PegarTabCtbFis(1, 1, 9201001);
        ADD_FAILURE() << "nature found";
    } catch (const EnException& e) {
        // The message names company, branch and nature on separate lines, so the user knows which
        // row to add at the destination.
        EXPECT_EQ(e.Message(), QStringLiteral("Natureza não existente no destino! \r\nEmpresa: 1\r\nFilial: 1\r\nCFOP: 9201001"));
    }
}

// Two reasons for having nothing to export, with different messages: office 9 has no company set,
// and office 1 has no invoices in January 2025. Neither run may create a file.
TEST_F(ExportFinFiscalTeste, EscritorioSemEmpresaENadaNoPeriodo)
{
    p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("9"));
    Executar();
    EXPECT_EQ(p->MsgTree().Textos(ntMsgErro).value(0), QStringLiteral("É necessário configurar Empresa/Filial para o Escritório!"));
    p->LimparMsgLista();
    p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
    p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2025, 1, 1));
    p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2025, 1, 31));
    Executar();
    EXPECT_EQ(p->MsgTree().Textos(ntMsgErro).value(0), QStringLiteral("Não foram encontradas notas fiscais neste escritório/período!"));
    EXPECT_TRUE(QDir(m_pasta.path()).entryList(QDir::Files).isEmpty());
}

} // namespace

namespace {

// A plain test with no database fixture, so it destroys the data modules itself at the end. Each
// process must offer its action to one module and to no other, with the category, caption and
// position of its menu.
TEST(ProcessosFiscaisMenus, CategoriaLegendaEPosicao)
{
    struct Caso { const char* classe; const char* categoria; const char* caption; int ordem; };
    const Caso casos[] = {
        {"TTarvoDPExportFinFiscal", "110 Arquivos", "Exportação/Integração Financeiro para Fiscal", 1},
        {"TTarvoDPGerarImpostoNFImportadas", "15 Utilitários", "Gerar Impostos NF Importadas", 130},
        {"TTarvoDPConfigurarExcecaoISS", "10 Configurações", "Configurar Exceções ISS", 25},
        {"TTarvoDPConfigurarExcecaoIRRF", "10 Configurações", "Configurar Exceções IRRF", 30},
        {"TTarvoDPConfigurarExcecaoINSS", "10 Configurações", "Configurar Exceções INSS", 35},
    };
    for (const Caso& c : casos) {
        // Adds the class name to any failure inside the loop, where the checks alone would not
        // tell which process was wrong.
        SCOPED_TRACE(c.classe);
        TnDMGuard guarda(CriarDMNovo(QString::fromLatin1(c.classe)));
        auto* dm = dynamic_cast<TnDMPowerParam*>(guarda.get());
        ASSERT_NE(dm, nullptr);
        EXPECT_EQ(dm->Caption, QString::fromUtf8(c.caption));
        TnActionList fora;
        // Asked for the other two modules, the process must add nothing. A separate list is used
        // below so that the count of 1 stands on its own.
        dm->GerarPrincAction(fora, {}, {nmRavla, nmDovra});
        EXPECT_EQ(fora.Count(), 0);
        TnActionList lista;
        dm->GerarPrincAction(lista, {}, {nmTarvo});
        ASSERT_EQ(lista.Count(), 1);
        // The list owns the action, so this pointer is good just while lista lives, to the end of
        // this round.
        const TnAction* a = lista.Actions().front().get();
        EXPECT_EQ(a->Category, QString::fromUtf8(c.categoria));
        EXPECT_EQ(a->Caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(a->Index, c.ordem);
        EXPECT_TRUE(a->CriarMenu);
    }
    DestruirTodosDM();
}

} // namespace

namespace {

// The button lists just the CST rows with tax type 2, so code 50 is left out. Choosing an entry
// replaces the text with the code alone, leading zero included.
TEST_F(ExportFinFiscalTeste, BotaoCstIss)
{
    Inserir(QStringLiteral("CSTIMPOSTO"), {{"TIPOIMPOSTO", 2}, {"CODIGOCST", "01"}, {"DESCRCST", "Tributada"}});
    Inserir(QStringLiteral("CSTIMPOSTO"), {{"TIPOIMPOSTO", 2}, {"CODIGOCST", "08"}, {"DESCRCST", "Isenta"}});
    Inserir(QStringLiteral("CSTIMPOSTO"), {{"TIPOIMPOSTO", 1}, {"CODIGOCST", "50"}, {"DESCRCST", "Outro imposto"}});
    TnParamItem& cst = p->Param(QStringLiteral("pCSTISS"));
    ASSERT_TRUE(cst.TemBotao());
    cst.SetAsString(QStringLiteral("1"));
    Dlg().Responder(-1);   // cancelled: the text stays
    cst.ClicarBotao();
    EXPECT_EQ(cst.GetAsString(), QStringLiteral("1"));
    // The answer is a position counted from 0, so 1 picks the second entry, "08 - Isenta".
    Dlg().Responder(1);
    cst.ClicarBotao();
    EXPECT_EQ(cst.GetAsString(), QStringLiteral("08"));
    // The cancelled click showed its list too, so two are recorded and the second is compared.
    ASSERT_EQ(Dlg().Listas.size(), 2);
    EXPECT_EQ(Dlg().Listas[1], (QStringList{"01 - Tributada", "08 - Isenta"}));
}

// For type 2 the destinations come from the companies linked to the clients of the selected
// invoices. Each gets the next free key of its own company: 41 gives 42, and company 6, with no
// entries, starts at 1. The 90 of company 7 must not count.
TEST_F(ExportFinFiscalTeste, EmpresasDestinoComSuasProximasChaves)
{
    nDMConexao().Executar(QStringLiteral("update CLIENTE set CODIGOEMPRESA = 5, CODIGOESTAB = 2 where CODIGOCLIENTE = 10"));
    Cliente(12, "SP", 100);
    nDMConexao().Executar(QStringLiteral("update CLIENTE set CODIGOEMPRESA = 6, CODIGOESTAB = 1 where CODIGOCLIENTE = 12"));
    Nota(4, {{"CODIGOCLIENTE", 12}});
    Inserir(QStringLiteral("CFGEMPRESAFIS"), {{"CODIGOEMPRESA", 5}, {"CODIGOESTAB", 2}});
    Inserir(QStringLiteral("LCTOFISENT"), {{"CODIGOEMPRESA", 5}, {"CHAVELCTOFISENT", 41}});
    Inserir(QStringLiteral("LCTOFISENT"), {{"CODIGOEMPRESA", 7}, {"CHAVELCTOFISENT", 90}});
    // Larger than 32 bits can hold, so the next key, 9000000001, is right just if it is kept in 64
    // bits all the way.
    Inserir(QStringLiteral("LCTOFISENTRETIDO"), {{"CODIGOEMPRESA", 5}, {"CHAVELCTOFISENTRETIDO", qint64(9000000000)}});
    for (int cfop : {5933, 5934})
        Inserir(QStringLiteral("CFOP"), {{"CODIGOEMPRESA", 5}, {"CODIGOESTAB", 2}, {"CODIGOCFOP", cfop},
                                         {"CODIGOTABCTBFISVLRCONTABIL", cfop - 5900}});
    // Company 6 has the nature but no CFGEMPRESAFIS row, so the lookup for it must still fail.
    Inserir(QStringLiteral("CFOP"), {{"CODIGOEMPRESA", 6}, {"CODIGOESTAB", 1}, {"CODIGOCFOP", 5933},
                                     {"CODIGOTABCTBFISVLRCONTABIL", 1}});
    p->Param(QStringLiteral("pTipo")).SetAsString(QStringLiteral("2"));
    // Cash only: A1 and A4 are selected, and A2, on term, is not.
    p->Param(QStringLiteral("pMovimento")).SetAsString(QStringLiteral("1"));
    p->Param(QStringLiteral("pNaturezaAVista")).SetAsString(QStringLiteral("5933"));
    p->Param(QStringLiteral("pNaturezaAPrazo")).SetAsString(QStringLiteral("5935"));
    Executar();
    QStringList destinos;
    for (const auto& d : p->EmpresasDestino())
        destinos << QStringLiteral("%1/%2 %3 %4 %5").arg(d.CodigoEmpresa).arg(d.CodigoEstab).arg(d.ChaveLcto)
                        .arg(d.ChaveLctoRetido).arg(d.CfgFiscal ? QStringLiteral("cfg") : QStringLiteral("sem"));
    EXPECT_EQ(destinos, (QStringList{"5/2 42 9000000001 cfg", "6/1 1 1 sem"}));
    // The configured destination's natures; none of the other.
    EXPECT_EQ(p->PegarTabCtbFis(5, 2, 5933), 33);
    // 5934 exists for company 5 but is neither of the two natures given as parameters, 5933 and
    // 5935, so it is not loaded.
    EXPECT_THROW(p->PegarTabCtbFis(5, 2, 5934), EnException);
    EXPECT_THROW(p->PegarTabCtbFis(6, 1, 5933), EnException);
    EXPECT_EQ(p->MunicipiosClientes(), (QStringList{"SC|137", "SP|100"}));
}

} // namespace

namespace {

// A four-digit nature is written without padding, so the line shrinks from 499 to 497 characters.
// The new series must appear in both Nota.txt and NotaItem.txt, while the stored invoices keep
// series A.
TEST_F(ExportFinFiscalTeste, NaturezaDeQuatroESerieTrocada)
{
    p->Param(QStringLiteral("pNaturezaAVista")).SetAsString(QStringLiteral("5933"));
    p->Param(QStringLiteral("pNaturezaAPrazo")).SetAsString(QStringLiteral("5934"));
    p->Param(QStringLiteral("pTrocarSerie")).SetAsString(QStringLiteral("1"));
    p->Param(QStringLiteral("pNovaSerie")).SetAsString(QStringLiteral("B"));
    ASSERT_TRUE(Executar());
    // Every position after the nature two to the left: 497 characters.
    QString a1 = LinhaNotaA1(EfR("Serviços de março", 50));
    // The order matters. Once the nature has lost two characters, the series that stood at 48 is
    // at 46, where the second replacement looks for it.
    a1.replace(20, 6, QStringLiteral("5933")).replace(46, 3, QStringLiteral("B  "));
    QString a2 = LinhaNotaA2(EfB(50));
    a2.replace(20, 6, QStringLiteral("5934")).replace(46, 3, QStringLiteral("B  "));
    EXPECT_EQ(a1.size(), 497);
    EXPECT_EQ(Arquivo(QStringLiteral("Nota.txt")), Linhas({a1, a2}));
    const QList<QByteArray> itens = Arquivo(QStringLiteral("NotaItem.txt")).split('\n');
    ASSERT_GE(itens.size(), 1);
    EXPECT_TRUE(itens[0].startsWith("\"12.345.678/0001-90\",\"000001\",\"NF  \",\"B  \",")) << itens[0].toStdString();
}

} // namespace

namespace {

// Applies two rows, of which the one with key 1 already exists for company 5. That one must be
// recorded and skipped while key 2 is stored, and the report then lists it under the office.
TEST_F(ExportFinFiscalTeste, LinhaRecusadaRegistradaERelatada)
{
    p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
    p->ValidarDado();
    Inserir(QStringLiteral("LCTOFISENT"), {{"CODIGOEMPRESA", 5}, {"CHAVELCTOFISENT", 1}});
    // No row has this company, so the query returns an empty dataset with the table's fields,
    // ready for the appended rows.
    TnClientDataSet* ds = p->AbrirConsulta(QStringLiteral("select * from LCTOFISENT where CODIGOEMPRESA = -195"), {}, true);
    ASSERT_NE(ds, nullptr);
    // Set before the first Append, so that the new rows are logged as changes for ApplyUpdates to
    // send.
    ds->LogChanges = true;
    for (int chave : {1, 2}) {
        ds->Append();
        ds->FieldByName(QStringLiteral("CODIGOEMPRESA"))->SetValue(5);
        ds->FieldByName(QStringLiteral("CHAVELCTOFISENT"))->SetValue(chave);
        ds->Post();
    }
    {
        // The block ends the transaction before the table is counted. The commit comes in spite of
        // the refused row, which is what keeps the accepted one.
        TnTransacaoScope t;
        ds->ApplyUpdates(-1);   // every row tried, the refused one skipped
        t.Commit();
    }
    // Hands the dataset back; ds must not be used after this.
    TnDMSQLDataSet::Instance().DestruirSQL(ds);
    // The row inserted at the start plus key 2.
    EXPECT_EQ(Contar(QStringLiteral("LCTOFISENT")), 2);
    EXPECT_TRUE(p->PossuiErro());
    ASSERT_EQ(p->ListaErro().size(), 1);
    EXPECT_TRUE(p->ListaErro()[0].startsWith(QStringLiteral("CodigoEmpresa:5  "))) << p->ListaErro()[0].toStdString();
    p->RelatorioErros();
    const QStringList erros = p->MsgTree().Textos(ntMsgErro);
    // The first message is a heading with the office, the second the text recorded for the refused
    // row.
    ASSERT_EQ(erros.size(), 2);
    EXPECT_EQ(erros[0], QStringLiteral("Escritório 1"));
    EXPECT_EQ(erros[1], p->ListaErro()[0]);
    EXPECT_EQ(p->MsgTree().Textos(ntMsgAviso).value(0),
              QStringLiteral("Alguns registros não foram gravados devido a erros, verificar!"));
}

} // namespace
