// Loading the tax-transparency rate files of the IBPT institute.
#include "nTestes.h"
#include "TarvoDPAtualizarIndiceIBPTLeiTransp_U.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

using TDP = TTarvoDPAtualizarIndiceIBPTLeiTransp;

// A file without the public header: the columns by position (11 the source).
const QByteArray kCabecalhoPosicional = "codigo;ex;tipo;descricao;federal;importados;estadual;municipal;inicio;fim;chave;fonte\r\n";
// The public layout: the version before the source.
const QByteArray kCabecalhoPublico =
    "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;vigenciafim;chave;versao;fonte\r\n";

// Each test writes its rate files into a folder of its own, runs the import over them and compares
// the messages and both tables as lists of text. The seeding helpers at the end put rows in place
// before a run, so that a test can tell what the import kept, changed or added.
class AtualizarIndiceIBPTTeste : public TnTesteBanco {
protected:
    // The data modules go first, while what the base fixture set up is still there.
    void TearDown() override
    {
        DestruirTodosDM();
        TnTesteBanco::TearDown();
    }
    // Writes the bytes exactly as given: the file is opened without the text flag, so lone CRs, CR
    // LF pairs and Windows-1252 letters reach the import unchanged. The local QFile closes on
    // return, so the content is on disk before the path is used.
    QString Arquivo(const QString& nome, const QByteArray& conteudo)
    {
        const QString caminho = m_dir.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return caminho;
    }
    // Runs over one file (or, with `diretorio`, over the folder); the
    // messages, a raised error as "raised: " and its text.
    QStringList Rodar(const QString& caminho, int processamento = 0, bool diretorio = false)
    {
        // A new module for each run, so that no parameter or message is left from the run before.
        TnDMGuard dm(CriarDMNovo(QStringLiteral("TTarvoDPAtualizarIndiceIBPTLeiTransp")));
        auto* p = dynamic_cast<TDP*>(dm.get());
        EXPECT_NE(p, nullptr);
        // With 0 a rate already stored for the same period is kept; with 1 it is overwritten.
        p->Param(QStringLiteral("pProcessamento")).SetAsInteger(processamento);
        // The kind of location goes before the path, as it decides which of the two path
        // parameters is enabled.
        p->Param(QStringLiteral("pTipoLocal")).SetAsInteger(diretorio ? 1 : 0);
        p->Param(diretorio ? QStringLiteral("pDiretorio") : QStringLiteral("pCaminhoArquivo")).SetAsString(caminho);
        QStringList r;
        try {
            p->ExecutarProcesso();
        } catch (const std::exception& e) {
            r << QStringLiteral("raised: ") + QString::fromStdString(e.what());
        }
        // The raised error is put after the process's own messages, so a test finds it with last()
        // whatever was reported before it.
        return p->MsgTree().TodosTextos() + r;
    }
    // One text per service, ordered by code: code, description and type, as in "100 Consultoria
    // t1".
    static QStringList Servicos()
    {
        QStringList l;
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select CODIGOSERVICOIBPT, DESCRSERVICOIBPT, TIPOSERVICOIBPT from LEITRANSPSERVICO order by 1"));
        while (q.next()) l << QStringLiteral("%1 %2 t%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return l;
    }
    // One text per rate, ordered by service, state and sequence. "100 SP #5 010124-300624
    // 13.45/15.45/0.00/2.00 ABC123 IBPT" is service 100 in SP, sequence 5, valid from 01/01/2024
    // to 30/06/2024, then the federal, import, state and municipal percentages, the key and the
    // source.
    static QStringList Aliquotas()
    {
        QStringList l;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select CODIGOSERVICOIBPT, SIGLAESTADO, SEQALIQUOTA, DATAINICIALALIQUOTA, DATAFINALALIQUOTA, PERCENTFEDERALALIQUOTA, "
            "PERCENTEXPORTIMPORTALIQUOTA, PERCENTESTADUALALIQUOTA, PERCENTMUNICIPALALIQUOTA, CHAVEALIQUOTA, FONTEALIQUOTA "
            "from LEITRANSPSERVICOALIQUOTA order by CODIGOSERVICOIBPT, SIGLAESTADO, SEQALIQUOTA"));
        // Percentages are brought to two decimals, so a stored 1.5 compares as 1.50. The first arg
        // call fills the markers %1 to %9 and the second the two that are left, %10 and %11.
        while (q.next())
            l << QStringLiteral("%1 %2 #%3 %4-%5 %6/%7/%8/%9 %10 %11")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toDate().toString(QStringLiteral("ddMMyy")), q.value(4).toDate().toString(QStringLiteral("ddMMyy")),
                          Decimal::fromVariant(q.value(5), 2).toString(2), Decimal::fromVariant(q.value(6), 2).toString(2),
                          Decimal::fromVariant(q.value(7), 2).toString(2), Decimal::fromVariant(q.value(8), 2).toString(2))
                     .arg(q.value(9).toString(), q.value(10).toString());
        return l;
    }
    // Stores a service of type 1, the type whose lines the import takes from the files.
    static void Servico(int codigo, const char* descr)
    {
        Inserir("LEITRANSPSERVICO", {{"CODIGOSERVICOIBPT", codigo}, {"DESCRSERVICOIBPT", descr}, {"TIPOSERVICOIBPT", 1}});
    }
    // Stores a rate with only the federal percentage chosen by the test. The zeros, the key OLD
    // and the source "velha" differ from the files' values, so an untouched row is told from an
    // overwritten one at sight.
    static void Aliquota(int codigo, const char* uf, int seq, QDate ini, QDate fim, const char* federal)
    {
        Inserir("LEITRANSPSERVICOALIQUOTA", {{"CODIGOSERVICOIBPT", codigo}, {"SIGLAESTADO", uf}, {"SEQALIQUOTA", seq},
                                             {"DATAINICIALALIQUOTA", ini}, {"DATAFINALALIQUOTA", fim},
                                             {"PERCENTFEDERALALIQUOTA", federal}, {"PERCENTEXPORTIMPORTALIQUOTA", "0"},
                                             {"PERCENTESTADUALALIQUOTA", "0"}, {"PERCENTMUNICIPALALIQUOTA", "0"},
                                             {"CHAVEALIQUOTA", "OLD"}, {"FONTEALIQUOTA", "velha"}});
    }
    // Must stay declared before m_dir, which is initialised from its path. The folder and its
    // files are removed with the fixture.
    QTemporaryDir m_tmp;
    QDir m_dir{m_tmp.path()};
};

// The validity used by most of the files, 01/01/2024 to 30/06/2024. A rate seeded with these dates
// is one the import finds as already existing.
const QDate kIni(2024, 1, 1), kFim(2024, 6, 30);

// The state is read from characters 13 and 14 of the file name, the folder left out:
// "TabelaIBPTax" takes the first 12, so the SP follows. Lower case, an unknown state and a name
// that is too short all give an empty text.
TEST_F(AtualizarIndiceIBPTTeste, EstadoDoNomeDoArquivo)
{
    EXPECT_EQ(TDP::EstadoDoArquivo(QStringLiteral("/x/TabelaIBPTaxSP24.1.A.csv")), QStringLiteral("SP"));
    EXPECT_EQ(TDP::EstadoDoArquivo(QStringLiteral("TabelaIBPTaxRS24.1.A.csv")), QStringLiteral("RS"));
    EXPECT_EQ(TDP::EstadoDoArquivo(QStringLiteral("TabelaIBPTaxsp24.1.A.csv")), QString()); // taken as it stands
    EXPECT_EQ(TDP::EstadoDoArquivo(QStringLiteral("TabelaIBPTaxXX24.1.A.csv")), QString());
    EXPECT_EQ(TDP::EstadoDoArquivo(QStringLiteral("Tab.csv")), QString());
}

// A semicolon inside quotes does not split, a doubled quote stands for one, and an empty field
// keeps its place, so the columns after it do not shift.
TEST_F(AtualizarIndiceIBPTTeste, LinhaComAspasEPontoEVirgula)
{
    EXPECT_EQ(TDP::DividirLinha(QStringLiteral("1;\"a;b\";\"x \"\"y\"\"\";;z")),
              (QStringList{"1", "a;b", "x \"y\"", "", "z"}));
}

// A new rate takes the highest sequence of its service and state, over all periods, plus one. For
// 100 in SP that is 4 + 1 = 5; the 9 of RS does not count. Service 300 has no rate yet and starts
// at 1.
TEST_F(AtualizarIndiceIBPTTeste, NovoServicoComAliquotaESequenciaSobreTodosOsPeriodos)
{
    // Not in the file: a service the file does not mention must stay as it is.
    Servico(200, "Limpeza");
    // SP already holds sequences 1 and 4 of code 100 in other periods; RS a 9
    Servico(100, "Consultoria");
    Aliquota(100, "SP", 1, QDate(2023, 1, 1), QDate(2023, 6, 30), "1.00");
    Aliquota(100, "SP", 4, QDate(2023, 7, 1), QDate(2023, 12, 31), "1.00");
    Aliquota(100, "RS", 9, kIni, kFim, "1.00");
    const QString arq = Arquivo(QStringLiteral("TabelaIBPTaxSP24.1.A.csv"),
                                kCabecalhoPosicional
                                    + "100;;1;Consultoria;13.45;15.45;0;2.00;01/01/2024;30/06/2024;ABC123;IBPT\r\n"
                                      "300;;1;\"Serviço; novo\";13.45;15.45;0;5;01/01/2024;30/06/2024;ABC123;IBPT\r\n"
                                      "400;;0;NCM não importado;1;1;1;1;01/01/2024;30/06/2024;ABC123;IBPT\r\n");
    // The count is of records written to both tables, not of lines: the rate of 100, then the
    // service and the rate of 300. The line of type 0 writes nothing and is not counted.
    EXPECT_EQ(Rodar(arq), QStringList{QStringLiteral("3 registro(s) importado(s)!")});
    EXPECT_EQ(Servicos(), (QStringList{"100 Consultoria t1", "200 Limpeza t1", "300 Serviço; novo t1"}));
    EXPECT_EQ(Aliquotas(), (QStringList{"100 RS #9 010124-300624 1.00/0.00/0.00/0.00 OLD velha",
                                        "100 SP #1 010123-300623 1.00/0.00/0.00/0.00 OLD velha",
                                        "100 SP #4 010723-311223 1.00/0.00/0.00/0.00 OLD velha",
                                        "100 SP #5 010124-300624 13.45/15.45/0.00/2.00 ABC123 IBPT",
                                        "300 SP #1 010124-300624 13.45/15.45/0.00/5.00 ABC123 IBPT"}));
}

// The file's line has the service, state and dates of the stored rate. Mode 0 leaves that rate
// alone; mode 1 replaces its percentages, key and source in place, so the sequence stays 3 and no
// second rate appears.
TEST_F(AtualizarIndiceIBPTTeste, AliquotaExistenteModoZeroMantemModoUmAtualiza)
{
    Servico(100, "Consultoria");
    Aliquota(100, "SC", 3, kIni, kFim, "1.00");
    const QString arq = Arquivo(QStringLiteral("TabelaIBPTaxSC24.1.A.csv"),
                                kCabecalhoPosicional + "100;;1;Outra descrição;13.45;15.45;1.5;2.00;01/01/2024;30/06/2024;K2;Nova\r\n");
    // Service and rate both exist and mode 0 changes neither, so nothing is written and the
    // message says so in place of a count.
    EXPECT_EQ(Rodar(arq, 0), QStringList{QStringLiteral("Nenhum registro encontrado para inserir ou atualizar.")});
    EXPECT_EQ(Aliquotas(), QStringList{"100 SC #3 010124-300624 1.00/0.00/0.00/0.00 OLD velha"});
    EXPECT_EQ(Rodar(arq, 1), QStringList{QStringLiteral("1 registro(s) importado(s)!")});
    EXPECT_EQ(Aliquotas(), QStringList{"100 SC #3 010124-300624 13.45/15.45/1.50/2.00 K2 Nova"});
    // the service's description is never changed
    EXPECT_EQ(Servicos(), QStringList{"100 Consultoria t1"});
}

// With the public header the columns are found by name. The version, 24.1.A, sits where the
// positional layout has the source, so reading by position would store it as FONTEALIQUOTA. The PR
// file is in Windows-1252 and the MG file in UTF-8; both must give the same accented letters
// within one run.
TEST_F(AtualizarIndiceIBPTTeste, CabecalhoPublicoMapeiaPorNomeEAcentosDosDoisCodigos)
{
    // Windows-1252: "Manutenção" with ç = E7, ã = E3
    const QString a1 = Arquivo(QStringLiteral("TabelaIBPTaxPR24.1.A.csv"),
                               kCabecalhoPublico + "500;;1;Manuten\xE7\xE3o;4.2;5.1;0;3;01/01/2024;30/06/2024;X1;24.1.A;IBPT/empresometro\r\n");
    const QString a2 = Arquivo(QStringLiteral("TabelaIBPTaxMG24.1.A.csv"),
                               kCabecalhoPublico + "600;;1;\"Instalação\";4.2;5.1;0;3;01/01/2024;30/06/2024;X1;24.1.A;IBPT\r\n");
    // Two services and two rates, one of each per file. Each rate takes the state of its own
    // file's name.
    EXPECT_EQ(Rodar(m_tmp.path(), 0, true), QStringList{QStringLiteral("4 registro(s) importado(s)!")});
    EXPECT_EQ(Servicos(), (QStringList{"500 Manutenção t1", "600 Instalação t1"}));
    EXPECT_EQ(Aliquotas(), (QStringList{"500 PR #1 010124-300624 4.20/5.10/0.00/3.00 X1 IBPT/empresometro",
                                        "600 MG #1 010124-300624 4.20/5.10/0.00/3.00 X1 IBPT"}));
    (void)a1;
    (void)a2;
}

// Both files carry the same service, state and period. The rate from the first must be seen when
// the second is read, before anything was stored by an earlier run; otherwise 700 would end up
// with two rates.
TEST_F(AtualizarIndiceIBPTTeste, SegundoArquivoDoMesmoEstadoVeOPrimeiro)
{
    const QByteArray linha = "700;;1;Auditoria;1;2;3;4;01/01/2024;30/06/2024;K;F\r\n";
    Arquivo(QStringLiteral("TabelaIBPTaxBA24.1.A.csv"), kCabecalhoPosicional + linha);
    Arquivo(QStringLiteral("TabelaIBPTaxBA24.1.B.csv"), kCabecalhoPosicional + "700;;1;Auditoria;9;9;9;9;01/01/2024;30/06/2024;K9;F9\r\n");
    // One service and one rate: in mode 0 the 9s of the second file are dropped.
    EXPECT_EQ(Rodar(m_tmp.path(), 0, true), QStringList{QStringLiteral("2 registro(s) importado(s)!")});
    EXPECT_EQ(Aliquotas(), QStringList{"700 BA #1 010124-300624 1.00/2.00/3.00/4.00 K F"});
    // asked to update, the later file's values win, still one rate
    nDMConexao().ExecuteDirect(QStringLiteral("delete from LEITRANSPSERVICOALIQUOTA"));
    // Both tables are emptied, so in the next run the second file again meets a rate that came
    // from the first file and not one stored earlier.
    nDMConexao().ExecuteDirect(QStringLiteral("delete from LEITRANSPSERVICO"));
    EXPECT_EQ(Rodar(m_tmp.path(), 1, true), QStringList{QStringLiteral("2 registro(s) importado(s)!")});
    EXPECT_EQ(Aliquotas(), QStringList{"700 BA #1 010124-300624 9.00/9.00/9.00/9.00 K9 F9"});
}

// Descriptions are compared without outer spaces and without regard to case, so "Limpeza " and
// "LIMPEZA" are the same, and " pintura" from the file matches the stored "Pintura". The list is
// only a warning: the import goes on and writes services 30 and 40 with a rate each, hence the 4.
// Reforma has a single code and is not listed.
TEST_F(AtualizarIndiceIBPTTeste, ServicosDuplicadosListados)
{
    Servico(10, "Limpeza ");
    Servico(11, "LIMPEZA");
    Servico(20, "Pintura");
    const QString arq = Arquivo(QStringLiteral("TabelaIBPTaxGO24.1.A.csv"),
                                kCabecalhoPosicional + "30;;1; pintura;1;1;1;1;01/01/2024;30/06/2024;K;F\r\n"
                                                       "40;;1;Reforma;1;1;1;1;01/01/2024;30/06/2024;K;F\r\n");
    EXPECT_EQ(Rodar(arq), (QStringList{QStringLiteral("Foram encontrados serviços duplicados, verifique!"), "10, 11 - limpeza",
                                       "20, 30 - pintura", QStringLiteral("4 registro(s) importado(s)!")}));
}

// A refused file raises an error and leaves both tables empty, even when valid lines come before
// the bad one. Lines are counted with the header as 1, and columns from 1.
TEST_F(AtualizarIndiceIBPTTeste, ArquivosRecusadosNadaGravam)
{
    struct Caso {
        const char* nome;
        QByteArray conteudo;
        QString erro;
    };
    const QByteArray ok = "1;;1;A;1;1;1;1;01/01/2024;30/06/2024;K;F\r\n";
    // The extension and the state in the name are refused with messages of their own, without a
    // line. The others name the place: a line that stops after the key lacks column 12, "1,5" is
    // no rate because the decimal mark is a point, and a date must be day/month/year.
    const Caso casos[] = {
        {"TabelaIBPTaxSP24.1.A.txt", kCabecalhoPosicional + ok,
         QStringLiteral("Arquivo selecionado é inválido, selecione um arquivo com extensão .csv")},
        {"TabelaIBPTaxZZ24.1.A.csv", kCabecalhoPosicional + ok,
         QStringLiteral("O nome do arquivo TabelaIBPTaxZZ24.1.A.csv não traz a sigla de um estado nos caracteres 13 e 14, verifique!")},
        {"TabelaIBPTaxSP24.1.B.csv", kCabecalhoPosicional + ok + "2;;1;B;1;1;1;1;01/01/2024;30/06/2024;K\r\n",
         QStringLiteral("Arquivo TabelaIBPTaxSP24.1.B.csv, linha 3, coluna 12: faltam colunas")},
        {"TabelaIBPTaxSP24.1.C.csv", kCabecalhoPosicional + ok + "2;;1;B;1,5;1;1;1;01/01/2024;30/06/2024;K;F\r\n",
         QStringLiteral("Arquivo TabelaIBPTaxSP24.1.C.csv, linha 3, coluna 5: alíquota inválida")},
        {"TabelaIBPTaxSP24.1.D.csv", kCabecalhoPosicional + "1;;1;A;1;1;1;1;2024-01-01;30/06/2024;K;F\r\n",
         QStringLiteral("Arquivo TabelaIBPTaxSP24.1.D.csv, linha 2, coluna 9: data inválida")},
        // the validity of the file's first row ends before it starts
        {"TabelaIBPTaxSP24.1.E.csv", kCabecalhoPosicional + "1;;1;A;1;1;1;1;01/07/2024;30/06/2024;K;F\r\n",
         QStringLiteral("Arquivo TabelaIBPTaxSP24.1.E.csv, linha 2, coluna 10: a vigência termina em 30/06/2024, antes de "
                        "começar em 01/07/2024")},
        // lines ended by CR alone: read line by line, the third refused
        {"TabelaIBPTaxSP24.1.F.csv",
         QByteArray(kCabecalhoPosicional).replace("\r\n", "\r") + "1;;1;A;1;1;1;1;01/01/2024;30/06/2024;K;F\r"
             "-101;;1;B;1;1;1;1;01/01/2024;30/06/2024;K;F\r",
         QStringLiteral("Arquivo TabelaIBPTaxSP24.1.F.csv, linha 3, coluna 1: o código -101 é negativo")},
    };
    for (const Caso& c : casos) {
        const QStringList msgs = Rodar(Arquivo(QString::fromLatin1(c.nome), c.conteudo));
        // Stops the test here, as last() needs at least one message.
        ASSERT_FALSE(msgs.isEmpty()) << c.nome;
        EXPECT_EQ(msgs.last(), QStringLiteral("raised: ") + c.erro) << c.nome;
        // Both tables start empty and must stay so after each case, which also lets the next case
        // start from nothing.
        EXPECT_EQ(Contar("LEITRANSPSERVICO"), 0) << c.nome;
        EXPECT_EQ(Contar("LEITRANSPSERVICOALIQUOTA"), 0) << c.nome;
    }
}

// What cannot be a rate, a text longer than its column, a row of other
// validity dates and a public header lacking a column: refused naming the
// file, the line and the column, nothing written; the limits themselves are
// imported as they stand.
TEST_F(AtualizarIndiceIBPTTeste, ValoresQueAsColunasNaoGuardamSaoRecusados)
{
    // The header comes last and has a default, so only the cases about a missing public column
    // need to give one.
    struct Caso {
        QByteArray linhas;  // after a valid first row (line 2)
        QString erro;       // after "Arquivo <name>, "
        QByteArray cabecalho = kCabecalhoPosicional;
    };
    const QByteArray ok = "1;;1;A;1;1;1;1;01/01/2024;30/06/2024;K;F\r\n";
    // Each is one character over what its column holds: 10 for the key, 100 for the source and 500
    // for the description. They are plain ASCII, so bytes and characters are the same count.
    const QByteArray longa(11, 'C'), fonte(101, 'F'), descricao(501, 'D');
    const Caso casos[] = {
        {"2;;1;B;-13.45;1;1;1;01/01/2024;30/06/2024;K;F\r\n", QStringLiteral("linha 3, coluna 5: a alíquota -13.45 está fora de 0 a 100")},
        {"2;;1;B;1;500;1;1;01/01/2024;30/06/2024;K;F\r\n", QStringLiteral("linha 3, coluna 6: a alíquota 500 está fora de 0 a 100")},
        {"2;;1;B;1;1;100.01;1;01/01/2024;30/06/2024;K;F\r\n", QStringLiteral("linha 3, coluna 7: a alíquota 100.01 está fora de 0 a 100")},
        {"2;;1;B;1;1;1e23;1;01/01/2024;30/06/2024;K;F\r\n", QStringLiteral("linha 3, coluna 7: alíquota inválida")},
        {"2;;1;B;1;1;1;13.456;01/01/2024;30/06/2024;K;F\r\n",
         QStringLiteral("linha 3, coluna 8: a alíquota 13.456 tem mais casas decimais que as 2 da coluna PERCENTMUNICIPALALIQUOTA")},
        {"2;;1;B;1;1;1;1;01/01/2024;30/06/2024;" + longa + ";F\r\n",
         QStringLiteral("linha 3, coluna 11: o texto tem 11 caracteres e a coluna CHAVEALIQUOTA guarda até 10")},
        {"2;;1;B;1;1;1;1;01/01/2024;30/06/2024;K;" + fonte + "\r\n",
         QStringLiteral("linha 3, coluna 12: o texto tem 101 caracteres e a coluna FONTEALIQUOTA guarda até 100")},
        {"2;;1;" + descricao + ";1;1;1;1;01/01/2024;30/06/2024;K;F\r\n",
         QStringLiteral("linha 3, coluna 4: o texto tem 501 caracteres e a coluna DESCRSERVICOIBPT guarda até 500")},
        {"2;;1;B;1;1;1;1;01/01/2024;31/12/2024;K;F\r\n",
         QStringLiteral("linha 3, coluna 10: a vigência difere da do arquivo, 01/01/2024 a 30/06/2024 (linha 2)")},
        {"-101;;1;B;1;1;1;1;01/01/2024;30/06/2024;K;F\r\n", QStringLiteral("linha 3, coluna 1: o código -101 é negativo")},
        {"2;;1;B;1;1;1;1;01/07/2024;30/06/2024;K;F\r\n",
         QStringLiteral("linha 3, coluna 10: a vigência termina em 30/06/2024, antes de começar em 01/07/2024")},
        {"2;;0;NCM;1;1;1;1;01/07/2023;31/12/2023;K;F\r\n3;;1;C;1;1;1;1;02/01/2024;30/06/2024;K;F\r\n",
         QStringLiteral("linha 4, coluna 9: a vigência difere da do arquivo, 01/01/2024 a 30/06/2024 (linha 2)")},
        {"", QStringLiteral("linha 1: o cabeçalho não traz a coluna \"vigenciafim\"."),
         "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;chave;versao;fonte\r\n"},
        {"", QStringLiteral("linha 1: o cabeçalho não traz a coluna \"fonte\"."),
         "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;vigenciafim;chave;versao\r\n"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        // The number goes after the state, so each case has a file name of its own and characters
        // 13 and 14 stay SP.
        const QString nome = QStringLiteral("TabelaIBPTaxSP24.%1.A.csv").arg(++n);
        // Run in mode 1, so the refusals are checked with updating asked for.
        const QStringList msgs = Rodar(Arquivo(nome, c.cabecalho + ok + c.linhas), 1);
        ASSERT_FALSE(msgs.isEmpty()) << nome.toStdString();
        EXPECT_EQ(msgs.last(), QStringLiteral("raised: Arquivo ") + nome + QStringLiteral(", ") + c.erro) << n;
        EXPECT_EQ(Contar("LEITRANSPSERVICO"), 0) << n;
        EXPECT_EQ(Contar("LEITRANSPSERVICOALIQUOTA"), 0) << n;
        QFile::remove(m_dir.filePath(nome));
    }
    // The limits: 0 and 100, one decimal, a key of ten characters, a row of
    // another kind with its own dates.
    const QString arq = Arquivo(QStringLiteral("TabelaIBPTaxRJ24.1.A.csv"),
                                kCabecalhoPosicional + "9;;1;Limites;0;100;13.4;0.05;01/01/2024;30/06/2024;" + QByteArray(10, 'K') +
                                    ";" + QByteArray(100, 'F') + "\r\n8;;2;Outro tipo;900;1;1;1;01/07/2022;31/12/2022;K;F\r\n");
    // One service and one rate, both of code 9. The line of type 2 is skipped before its values
    // are checked: its 900 would be out of range and its dates of 2022 differ from the file's.
    EXPECT_EQ(Rodar(arq), QStringList{QStringLiteral("2 registro(s) importado(s)!")});
    EXPECT_EQ(Aliquotas(), QStringList{QStringLiteral("9 RJ #1 010124-300624 0.00/100.00/13.40/0.05 KKKKKKKKKK ") + QString(100, u'F')});
}

// A file whose lines end in CR alone, with the public header: read as one
// whose lines end in CR LF.
TEST_F(AtualizarIndiceIBPTTeste, LinhasTerminadasSoEmCRSaoLidas)
{
    // Both the header and the lines end in a lone CR. Were it not taken as a line end, the whole
    // file would be one line and no column could be matched.
    const QString arq = Arquivo(QStringLiteral("TabelaIBPTaxPE24.1.A.csv"),
                                QByteArray(kCabecalhoPublico).replace("\r\n", "\r") +
                                    "510;;1;Consultoria;4.2;5.1;0;3;01/01/2024;30/06/2024;X1;24.1.A;IBPT\r"
                                    "520;;1;Auditoria;1;2;3;4;01/01/2024;30/06/2024;X1;24.1.A;IBPT\r");
    // Two services and two rates.
    EXPECT_EQ(Rodar(arq), QStringList{QStringLiteral("4 registro(s) importado(s)!")});
    EXPECT_EQ(Servicos(), (QStringList{"510 Consultoria t1", "520 Auditoria t1"}));
    EXPECT_EQ(Aliquotas(), (QStringList{"510 PE #1 010124-300624 4.20/5.10/0.00/3.00 X1 IBPT",
                                        "520 PE #1 010124-300624 1.00/2.00/3.00/4.00 X1 IBPT"}));
}

// Covers the path itself: spaces around it are dropped, the extension is accepted in any case
// (CsV), and a missing file, a missing folder and a folder without .csv files each raise their own
// message.
TEST_F(AtualizarIndiceIBPTTeste, CaminhosEExtensao)
{
    // only the header: nothing to queue
    const QString cab = Arquivo(QStringLiteral("TabelaIBPTaxES24.1.A.CsV"), kCabecalhoPosicional);
    EXPECT_EQ(Rodar(QStringLiteral("  ") + cab + QStringLiteral(" ")),
              QStringList{QStringLiteral("Nenhum registro encontrado para inserir ou atualizar.")});
    EXPECT_EQ(Rodar(m_dir.filePath(QStringLiteral("nao_existe.csv"))).last(),
              QStringLiteral("raised: O arquivo informado não existe, verifique!"));
    EXPECT_EQ(Rodar(m_dir.filePath(QStringLiteral("sub")), 0, true).last(),
              QStringLiteral("raised: O diretório informado não existe, verifique!"));
    // Unlike "sub", this folder exists, so the run gets past the folder check and fails for having
    // no file to read.
    QDir(m_tmp.path()).mkdir(QStringLiteral("vazio"));
    EXPECT_EQ(Rodar(m_dir.filePath(QStringLiteral("vazio")), 0, true).last(),
              QStringLiteral("raised: Nenhum arquivo com extensão .csv foi localizado no diretório informado, verifique!"));
}

// The parameter pTipoLocal leaves one path open at a time: 1 enables and requires the folder, 0
// the file, and the other is neither enabled nor required.
TEST_F(AtualizarIndiceIBPTTeste, TipoDoLocalAlternaOsCaminhos)
{
    TnDMGuard dm(CriarDMNovo(QStringLiteral("TTarvoDPAtualizarIndiceIBPTLeiTransp")));
    auto* p = dynamic_cast<TDP*>(dm.get());
    ASSERT_NE(p, nullptr);
    struct Caso { int tipo; bool arquivo; };
    // The 1 goes first so that the 0 has to undo it. Nothing is called between setting the value
    // and reading the flags, so the change alone must update them.
    for (const Caso c : {Caso{1, false}, Caso{0, true}}) {
        p->Param(QStringLiteral("pTipoLocal")).SetAsInteger(c.tipo);
        const TnParamItem& a = p->Param(QStringLiteral("pCaminhoArquivo"));
        const TnParamItem& d = p->Param(QStringLiteral("pDiretorio"));
        EXPECT_EQ(a.Enabled, c.arquivo) << c.tipo;
        EXPECT_EQ(a.Required, c.arquivo) << c.tipo;
        EXPECT_EQ(d.Enabled, !c.arquivo) << c.tipo;
        EXPECT_EQ(d.Required, !c.arquivo) << c.tipo;
    }
}

} // namespace
