#pragma once
// Support shared by the bank file tests (the remittances and returns of every
// layout): the test's scratch folder, the office and client they start from,
// a receivable, a remittance row with every field filled, rows run through the
// remittance manager from a fixed origin, records checked position by
// position, return files built record by record, and the receipts a return
// leaves.
#include "nTestes.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "larguraFixa/nLarguraFixa.h"
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace apoio_remessa {

// A field of a record: its first and last positions (from 1) and its text.
struct TPosicao {
    int a, b;
    QString esperado;
};

// An origin that hands the engine the rows it is given.
class OrigemFixa : public TnOrigemRem {
public:
    QList<TnRegistroRemessa> Linhas;
    void Gerar() override
    {
        for (const TnRegistroRemessa& r : Linhas) {
            Registro = r;
            Adicionar(false);
        }
    }
};

class TnTesteArquivoBanco : public TnTesteBanco {
protected:
    // The test's scratch folder `nome`, emptied.
    void CriarPasta(const QString& nome)
    {
        m_pasta = PastaTemporariaTestes() + u'/' + nome;
        QDir(m_pasta).removeRecursively();
        QDir().mkpath(m_pasta);
    }
    QString Caminho(const QString& nome) const { return m_pasta + u'/' + nome; }

    // Office 1, its financial person and its settings (receipts not posted
    // to the cash book).
    static void InserirEscritorio()
    {
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório Um"}, {"CODIGOEMPRESA", 1},
                               {"CODIGOESTAB", 1}, {"DATAINICIALFATUSU", QDate(2024, 1, 1)},
                               {"DATAFINALFATUSU", QDate(2024, 12, 31)}});
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 1}, {"NOME", "Escritório Um"}});
        Inserir("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                  {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"INTEGRARRCTOCAIXA", "0"}});
    }
    // Client 10, a company.
    static void InserirCliente()
    {
        Inserir("CLIENTE", {{"CODIGOCLIENTE", 10}, {"RAZAOSOCIALCLIENTE", "Cliente Ação Ltda"}, {"TIPOINSCR", 2},
                            {"INSCRFEDERAL", "98.765.432/0001-10"}});
    }
    // An open receivable of client 10, due 01/03/2024, with its our-number
    // and cash account.
    // The receivables issued on `data`: before the payments of a bank's
    // sample file, whose dates are the file's.
    static void EmitidasEm(const QDate& data)
    {
        nDMConexao().Executar(QStringLiteral("update CONTARECEBER set DATAEMISSAOCR = ?"), {data});
    }
    static void InserirReceber(const QString& dcto, const QString& valor, qint64 nosso, int conta)
    {
        Inserir("CONTARECEBER", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", dcto}, {"CODIGOCLIENTE", 10},
                                 {"DATAEMISSAOCR", QDate(2024, 2, 1)}, {"DATAVCTOCR", QDate(2024, 3, 1)},
                                 {"VALORCR", valor}, {"STATUSCR", 1}, {"CODIGOUSUARIO", 1},
                                 {"DATAHORALCTO", QDateTime(QDate(2024, 2, 1), QTime(8, 0))}, {"ORIGEMDADO", 2},
                                 {"NOSSONUMERO", nosso}, {"CODIGOCAIXACONTA", conta}});
    }

    // A remittance row of that receivable as the origin fills it.
    static TnRegistroRemessa LinhaCompleta(int banco, int conta, int agencia, qint64 numeroConta, const QString& dcto,
                                           const QString& nosso)
    {
        TnRegistroRemessa r;
        r.CodigoBanco = banco;
        r.CodigoCaixaConta = conta;
        r.TipoInscr = 2;
        r.InscrFederal = "12.345.678/0001-95";
        r.NumeroAgencia = agencia;
        r.NumeroConta = numeroConta;
        r.DigitoConta = "9";
        r.DigitoAgencia = "3";
        r.NomeEscrit = "Escritório Um";
        r.CodigoEscrit = 1;
        r.ValorCR = Decimal::fromString("300.00");
        r.NossoNumero = nosso;
        r.NumeroDctoCR = dcto;
        r.DataVctoCR = QDate(2024, 3, 1);
        r.DataEmissaoCR = QDate(2024, 2, 1);
        r.TaxaJuroConta = Decimal::fromString("3.00");
        r.TaxaMultaConta = Decimal::fromString("2.00");
        r.TipoInscrCli = 2;
        r.InscrFederalCli = "98.765.432/0001-10";
        r.RazaoSocialCliente = "Cliente Ação Ltda";
        r.LogradCliente = "Rua";
        r.EnderecoCliente = "das Flores";
        r.NumEnderCliente = 12;
        r.ComplEnderCliente = "Sala 3";
        r.BairroEnderCliente = "Centro";
        r.CEPEnderCliente = "88000-100";
        r.NomeMunic = "Florianópolis";
        r.SiglaEstado = "SC";
        return r;
    }

    // How the records of a written file are read back.
    enum class TnCodificacao { Latin1, Windows1252 };

    // Runs a remittance of `origem`'s rows through `destino` with the
    // parameters p; the manager's messages in `mensagens`.
    static void ExecutarRemessa(TnOrigemRem& origem, TnDestinoRem& destino, const QVariantMap& p,
                                QList<TnMensagemRemessa>* mensagens)
    {
        TnGerenteRemessa g;
        g.SetParametros(p);
        g.SetOrigem(&origem);
        g.SetDestino(&destino);
        g.Executar();
        if (mensagens) *mensagens = g.GetMensagens();
    }

    // Writes the rows through the remittance manager into p's file; the
    // file's records, or none when no file was written. Every record ends
    // with CR LF but the last when `ultimoSemFim`.
    static QStringList RemeterPeloGerente(TnDestinoRem& destino, const QList<TnRegistroRemessa>& linhas,
                                          const QVariantMap& p, QList<TnMensagemRemessa>* mensagens,
                                          bool ultimoSemFim = false, TnCodificacao cod = TnCodificacao::Latin1)
    {
        OrigemFixa origem;
        origem.Linhas = linhas;
        ExecutarRemessa(origem, destino, p, mensagens);
        QFile f(p.value("pCaminhoArquivo").toString());
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QByteArray b = f.readAll();
        EXPECT_EQ(b.endsWith("\r\n"), !ultimoSemFim);
        const QList<QByteArray> partes = b.split('\n');
        QStringList r;
        for (qsizetype i = 0; i < partes.size(); ++i) {
            QByteArray l = partes[i];
            if (l.isEmpty()) continue;
            const bool ultima = i == partes.size() - 1;
            EXPECT_EQ(l.endsWith('\r'), !ultima) << i;
            if (l.endsWith('\r')) l.chop(1);
            r << (cod == TnCodificacao::Windows1252 ? larguraFixa::DeWindows1252(l.constData(), l.size())
                                                    : QString::fromLatin1(l));
        }
        return r;
    }

    // A record of `largura` positions holding the fields of `tabela`.
    static void ConferirRegistro(const QString& registro, int largura, const std::vector<TPosicao>& tabela,
                                 const std::string& nome)
    {
        ASSERT_EQ(registro.size(), largura) << nome;
        for (const TPosicao& p : tabela)
            EXPECT_EQ(registro.mid(p.a - 1, p.b - p.a + 1), p.esperado) << nome << " posições " << p.a << "-" << p.b;
    }
    // A blank record of `largura` positions with the given fields by position.
    static QString RegistroPorPosicao(int largura, std::initializer_list<std::pair<int, QString>> campos)
    {
        QString l(largura, u' ');
        for (const auto& [p, t] : campos) l.replace(p - 1, t.size(), t);
        return l;
    }
    // A return file of the scratch folder, each record ended by CR LF.
    QString GravarRetorno(const QString& nome, const QStringList& linhas) const
    {
        const QString c = Caminho(nome);
        QFile f(c);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        return c;
    }

    // Reads and posts the return of p's file through `destino`; the
    // manager's messages.
    static QStringList ExecutarRetorno(TnDestinoRem& destino, const QVariantMap& p)
    {
        TnGerenteRetorno g;
        g.SetParametros(p);
        g.SetDestino(&destino);
        g.Executar();
        QStringList mensagens;
        for (const auto& m : g.GetMensagens()) mensagens << m.Texto;
        return mensagens;
    }

    // The rows a return left in its listing, put back into the layout's data
    // set, where the tests read them.
    static void LinhasDaListagem(TnDestinoRem& d)
    {
        auto* dm = dynamic_cast<TTarvoDMRemessa*>(d.DMRemessa());
        if (!dm) return;
        dm->Listagem().Percorrer([&d](const TnRegistroRemessa& r) {
            d.Registro = r;
            d.Adicionar(false);
        });
    }

    // The number of the cash account's next remittance file.
    static int NumeroArquivo(int conta)
    {
        return Valor("select NUMEROARQREM from CAIXACONTA where CODIGOCAIXACONTA = ?", {conta}).toInt();
    }
    // The receipt `seq` of document `dcto`: amounts as "0.00" texts, date
    // and cash account; empty when there is none.
    static QVariantMap Recebido(const QString& dcto, int seq)
    {
        QVariantMap m;
        QSqlQuery q = nDMConexao().Executar(
            "select VALORRCTOCR, JURORCTOCR, MULTARCTOCR, DESCONTORCTOCR, VALORTARIFA, DATARCTOCR, CODIGOCAIXACONTA "
            "from CONTARECEBIDA where CODIGOESCRIT = 1 and NUMERODCTOCR = ? and SEQCR = ?",
            {dcto, seq});
        if (!q.next()) return m;
        const char* n[] = {"VALOR", "JURO", "MULTA", "DESCONTO", "TARIFA"};
        for (int i = 0; i < 5; ++i) m.insert(n[i], Decimal::fromVariant(q.value(i), 2).toString(2));
        m.insert("DATA", q.value(5).toDate());
        m.insert("CONTA", q.value(6).toInt());
        return m;
    }

    // The receipts of a document: "value interest discount fee date account".
    static QStringList Recebidos(const QString& dcto)
    {
        QStringList r;
        QSqlQuery q = nDMConexao().Executar(
            "select VALORRCTOCR, JURORCTOCR, DESCONTORCTOCR, VALORTARIFA, DATARCTOCR, CODIGOCAIXACONTA from CONTARECEBIDA "
            "where CODIGOESCRIT = 1 and NUMERODCTOCR = ? order by SEQCR",
            {dcto});
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(Decimal::fromVariant(q.value(0), 2).toString(2), Decimal::fromVariant(q.value(1), 2).toString(2),
                          Decimal::fromVariant(q.value(2), 2).toString(2), Decimal::fromVariant(q.value(3), 2).toString(2),
                          q.value(4).toDate().toString("dd/MM/yyyy"))
                     .arg(q.value(5).toInt());
        return r;
    }

    QString m_pasta;
};

} // namespace apoio_remessa
