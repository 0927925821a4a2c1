/*
 * Drives a CNAB 400 layout directly when writing and through the return manager when reading.
 * Remeter adds the rows, runs Gravar inside a transaction and completes or discards the file
 * itself, so a test can change one argument and look at the resulting records or raw bytes. Ler
 * posts a return, then refills the layout's data set from the listing, and Status, CampoLinha and
 * DecimalLinha read that data set. The layouts given to Ler remain in m_destinos until TearDown,
 * so the references it returns are good for the whole test.
 */
#pragma once
// Support of the CNAB 400 layout tests of Bancoob, Bradesco, Itaú, Banrisul
// and CEF: an office with one client, cash accounts by bank, remittance rows
// written straight into a layout or through the origin, return files built
// line by line, and the rows and receipts a return leaves.
#include "ApoioTesteRemessa.h"
#include "nTestes.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoRemDestCNAB400_U.h"
#include "remittance/TarvoRemessaOrigem_U.h"
#include "core/nMensagens.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "registration/nDMClientDataSet.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <initializer_list>
#include <utility>
#include <vector>

namespace apoio_remessa400 {

using TPosicao400 = apoio_remessa::TPosicao;

// The arguments of a remittance, by their parameter names.
struct TArgsRemessa400 {
    // The arguments are kept as texts, and those without a value here start empty. The date is the
    // day of the fixed clock in SetUp. A test changes only the members it is about.
    QString Escrit = QStringLiteral("1"), Data = QStringLiteral("05/03/2024"), Mensagem, Emissao = QStringLiteral("2"),
            NossoNumero, Juro = QStringLiteral("3"), Multa = QStringLiteral("0"), Protesto = QStringLiteral("3"),
            ProtestoDias, Carteira, Postagem, TipoCobranca = QStringLiteral("1"), Especie = QStringLiteral("01"),
            BxaDevolucao, BxaDevolucaoDias, ProducaoTeste, Prefixo;
    // Equal to CodigoCaixaConta in Linha400; a test on another account changes both, and inserts
    // the account under that code.
    int CaixaConta = 7;
};

class TnTesteRemessa400 : public apoio_remessa::TnTesteArquivoBanco {
protected:
    // Fills in more than the base helpers do: the establishment, the tax number of the financial
    // person, the municipality and the client's address are here too, so a remittance can also
    // start from the origin's own reading of the database.
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // Dates written by a layout follow this clock, which makes 05/03/2024 the day of every
        // remittance and return in these tests.
        SetRelogio([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); });
        // The folder carries the name of the running test, so emptying it does not touch the files
        // of another test.
        CriarPasta(QStringLiteral("remessa400_") +
                   QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório Um"}, {"CODIGOEMPRESA", 1},
                               {"CODIGOESTAB", 1}, {"DATAINICIALFATUSU", QDate(2024, 1, 1)},
                               {"DATAFINALFATUSU", QDate(2024, 12, 31)}});
        Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Escritório Um Ltda"},
                          {"TIPOINSCR", 1}, {"INSCRFEDERAL", "12.345.678/0001-95"}, {"SIGLAESTADO", "SC"},
                          {"CODIGOMUNIC", 4205}});
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 1}, {"NOME", "Escritório Ação"},
                                     {"INSCFEDERAL", "11.222.333/0001-81"}});
        Inserir("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                  {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"INTEGRARRCTOCAIXA", "0"}});
        // Municipality 4205 of SC is the one that both the establishment and the client refer to.
        Inserir("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 4205}, {"NOMEMUNIC", "Florianópolis"}});
        Inserir("CLIENTE", {{"CODIGOCLIENTE", 10}, {"RAZAOSOCIALCLIENTE", "Cliente Ação Ltda"}, {"TIPOINSCR", 2},
                            {"INSCRFEDERAL", "98.765.432/0001-10"}, {"LOGRADCLIENTE", "Rua"},
                            {"ENDERECOCLIENTE", "das Flores"}, {"NUMENDERCLIENTE", "12"}, {"COMPLENDERCLIENTE", "Sala 3"},
                            {"BAIRROENDERCLIENTE", "Centro"}, {"CEPENDERCLIENTE", "88000-100"}, {"SIGLAESTADO", "SC"},
                            {"CODIGOMUNIC", 4205}});
    }
    void TearDown() override
    {
        // The layouts free their data modules before the test's go.
        m_destinos.clear();
        TnTesteBanco::TearDown();
        // Takes the fixed clock off again, so that it does not last beyond this test.
        SetRelogio(nullptr);
    }

    // A cash account of `banco` (agency, account and digit, beneficiary
    // code, file number); `extra` overrides.
    static void Conta(int codigo, int banco, int agencia, qint64 conta, const QVariantMap& extra = {})
    {
        QVariantMap v{{"CODIGOCAIXACONTA", codigo}, {"DESCRCAIXACONTA", "Conta Cobrança"}, {"CODIGOBANCO", banco},
                      {"NUMEROAGENCIA", agencia}, {"NUMEROCONTA", conta}, {"DIGITOCONTA", "4"},
                      {"TAXAMULTACONTA", "2.00"}, {"TAXAJUROCONTA", "3.00"}, {"TARIFABANCARIA", "1.50"},
                      {"NUMEROCONVENIO", "1234567"}, {"CODIGOCEDENTE", "123456-7"}, {"NUMEROARQREM", 40}};
        // Inserting an existing key replaces its value, so {"NUMEROARQREM", 50} turns the default
        // 40 into 50, and a new key adds a column.
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        Inserir("CAIXACONTA", v);
    }
    // The due date, 10/03/2024, lies after the fixed clock, so the receivable is not overdue. It
    // has neither our-number nor cash account unless `extra` brings NOSSONUMERO and
    // CODIGOCAIXACONTA.
    static void Receber(const QString& dcto, const char* valor, const QVariantMap& extra = {})
    {
        QVariantMap v{{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", dcto}, {"CODIGOCLIENTE", 10},
                      {"DATAEMISSAOCR", QDate(2024, 2, 1)}, {"DATAVCTOCR", QDate(2024, 3, 10)},
                      {"VALORCR", QString::fromLatin1(valor)}, {"STATUSCR", 1}, {"CODIGOUSUARIO", 1},
                      {"DATAHORALCTO", QDateTime(QDate(2024, 2, 1), QTime(8, 0))}, {"ORIGEMDADO", 2}};
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        Inserir("CONTARECEBER", v);
    }

    // A remittance row with every field the layouts read.
    static TnRegistroRemessa Linha400(int banco)
    {
        // The client's data repeat what SetUp inserts, and the account digit and beneficiary code
        // repeat the defaults of Conta. The two agreement numbers differ, "1234567" and "123456",
        // so a layout that takes one for the other shows up in the record.
        TnRegistroRemessa r;
        r.CodigoBanco = banco;
        r.TipoInscr = 1;
        r.InscrFederal = QStringLiteral("12.345.678/0001-95");
        r.NumeroAgencia = 1234;
        r.DigitoAgencia = QStringLiteral("5");
        r.NumeroConta = 98765;
        r.DigitoConta = QStringLiteral("4");
        r.NumeroConvenio = QStringLiteral("1234567");
        r.NumeroConvenioRem = QStringLiteral("123456");
        r.CodigoCedente = QStringLiteral("123456-7");
        r.NomeEscrit = QStringLiteral("Escritório Ação");
        r.CodigoEscrit = 1;
        r.CodigoCaixaConta = 7;
        r.ValorCR = Decimal::fromString(QStringLiteral("100.00"));
        r.NossoNumero = QStringLiteral("0001234-5");
        r.NumeroDctoCR = QStringLiteral("101");
        r.DataVctoCR = QDate(2024, 3, 10);
        r.DataEmissaoCR = QDate(2024, 2, 1);
        r.TaxaJuroConta = Decimal::fromString(QStringLiteral("3.00"));
        r.TaxaMultaConta = Decimal::fromString(QStringLiteral("2.00"));
        r.TipoInscrCli = 2;
        r.InscrFederalCli = QStringLiteral("98.765.432/0001-10");
        r.RazaoSocialCliente = QStringLiteral("Cliente Ação Ltda");
        r.LogradCliente = QStringLiteral("Rua");
        r.EnderecoCliente = QStringLiteral("das Flores");
        r.NumEnderCliente = 12;
        r.ComplEnderCliente = QStringLiteral("Sala 3");
        r.BairroEnderCliente = QStringLiteral("Centro");
        r.CEPEnderCliente = QStringLiteral("88000-100");
        r.NomeMunic = QStringLiteral("Florianópolis");
        r.SiglaEstado = QStringLiteral("SC");
        r.CodigoCliente = 10;
        return r;
    }

    // Writes `linhas` through the layout as the remittance manager does (in
    // one transaction, the file named when complete); the bytes of the file
    // in `bytes`, its records returned (CR LF taken off; a last record
    // without line end is kept).
    QStringList Remeter(TnDestinoRem& destino, const QList<TnRegistroRemessa>& linhas, const TArgsRemessa400& a,
                        QByteArray* bytes = nullptr)
    {
        // Registro is the row being handed over and Adicionar takes it from there, so it is set
        // before the call, as OrigemFixa does.
        for (const TnRegistroRemessa& r : linhas) {
            destino.Registro = r;
            destino.Adicionar(false);
        }
        const QString caminho = Caminho(QStringLiteral("remessa.txt"));
        // A file of an earlier call in the same test would otherwise be read back as the result of
        // this one.
        QFile::remove(caminho);
        TnDMConexao& con = nDMConexao();
        con.StartTransaction();
        try {
            // The values go by position, with the path in fourth place. Nearly all are texts, so
            // two of them swapped would still compile and would only show in the records.
            destino.Gravar(TnArgsRemessa{a.Escrit, a.Data, a.Mensagem, caminho, a.Emissao, a.NossoNumero, a.Juro,
                                         a.Multa, a.Protesto, a.ProtestoDias, a.Carteira, a.Postagem, a.TipoCobranca,
                                         a.Especie, a.BxaDevolucao, a.BxaDevolucaoDias, a.ProducaoTeste, a.Prefixo,
                                         a.CaixaConta});
            con.Commit();
        } catch (...) {
            // On an error of any type the unfinished file is dropped and the database changes are
            // undone, then the error goes on to the test, which may be expecting it.
            destino.DescartarArquivo();
            con.RollBack();
            throw;
        }
        // Reached only after the commit, so the file gets its final name only when the database
        // changes that go with it are kept.
        destino.ConcluirArquivo();
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QByteArray b = f.readAll();
        // The raw bytes are for tests on line ends, which the returned records no longer have.
        if (bytes) *bytes = b;
        QStringList r;
        // Splitting "A\r\nB\r\n" gives "A\r", "B\r" and an empty piece; the empty one is skipped
        // and the others lose their CR.
        for (const QByteArray& l : b.split('\n')) {
            if (l.isEmpty()) continue;
            r << QString::fromLatin1(l.endsWith('\r') ? l.chopped(1) : l);
        }
        return r;
    }

    static void Conferir(const QString& registro, const std::vector<TPosicao400>& tabela, const char* nome)
    {
        // The record's length is asserted first, so a record that is not 400 long fails before its
        // fields are compared.
        ConferirRegistro(registro, 400, tabela, nome);
    }
    static QString Brancos(int n) { return QString(n, u' '); }
    static QString Zeros(int n) { return QString(n, u'0'); }

    // ---- returns
    // A blank record with the given fields by position.
    static QString LinhaRetorno(std::initializer_list<std::pair<int, QString>> campos)
    {
        // Positions count from 1: {2, "AB"} fills positions 2 and 3. A field has to end by
        // position 400, because a text running past the end makes the record longer.
        return RegistroPorPosicao(400, campos);
    }
    QString Arquivo(const QString& nome, const QStringList& linhas) { return GravarRetorno(nome, linhas); }
    static QString Exemplo(const char* nome)
    {
        // The folder comes from a macro that must be a string literal, since QStringLiteral takes
        // nothing else.
        return QStringLiteral(TARVO_DADOS_TESTE_TARVOPK) + QStringLiteral("/cnab400/") + QString::fromLatin1(nome);
    }
    // Reads and posts a return through `destino`, kept for its rows.
    template <class T>
    T& Ler(std::unique_ptr<T> destino, const QString& caminho, const QVariantMap& extra = {})
    {
        // The reference is taken before the pointer is moved away. It stays valid as m_destinos
        // grows, because the vector moves its pointers and not the layouts. Returning T keeps the
        // members of the concrete layout within reach.
        T& d = *destino;
        m_destinos.push_back(std::move(destino));
        QVariantMap p{{"pCodigoEscrit", "1"}, {"pCaminhoArquivo", caminho}};
        for (auto it = extra.begin(); it != extra.end(); ++it) p.insert(it.key(), it.value());
        m_mensagens = ExecutarRetorno(d, p);
        // Comes after posting: the listing is what the return leaves, and the row helpers below
        // look at the data set only.
        LinhasDaListagem(d);
        return d;
    }
    // Status and our-number of each row, in order.
    static QList<int> Status(TnDestinoRem& d)
    {
        // The numbers are taken from the TipoInscr field of the rows, in data set order. The walk
        // leaves the data set at its end.
        QList<int> s;
        TnClientDataSet* ds = d.DMRemessa()->nClientDataSet;
        for (ds->First(); !ds->Eof(); ds->Next()) s << ds->FieldByName(QStringLiteral("TipoInscr"))->AsInteger();
        return s;
    }
    static QVariant CampoLinha(TnDestinoRem& d, int linha, const char* campo)
    {
        TnClientDataSet* ds = d.DMRemessa()->nClientDataSet;
        // Moves the data set's current row and leaves it there, so a test that walks the rows
        // itself positions it again afterwards.
        ds->SetRecNo(linha);
        return ds->FieldByName(QString::fromLatin1(campo))->Value();
    }
    static Decimal DecimalLinha(TnDestinoRem& d, int linha, const char* campo)
    {
        TnClientDataSet* ds = d.DMRemessa()->nClientDataSet;
        ds->SetRecNo(linha);
        // Read as a Decimal, so amounts are compared without passing through floating point.
        return ds->FieldByName(QString::fromLatin1(campo))->AsDecimal();
    }

    // Holds the messages of the latest Ler only.
    QStringList m_mensagens;
    // Grows with each Ler, so the rows of several returns can be compared in one test.
    std::vector<std::unique_ptr<TnDestinoRem>> m_destinos;
};

} // namespace apoio_remessa400
