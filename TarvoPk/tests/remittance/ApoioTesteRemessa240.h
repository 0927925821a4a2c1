#pragma once
// Support of the CNAB 240 layout tests: an office with one client, cash
// accounts, remittance rows run through the remittance manager, return files
// built record by record, and the rows and receipts a return leaves.
#include "nTestes.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "core/nExceptions.h"
#include "core/nMensagens.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "larguraFixa/nLarguraFixa.h"
#include "registration/nDMClientDataSet.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <initializer_list>
#include <utility>
#include <vector>

namespace apoio_remessa240 {

struct TPosicao240 {
    int a, b;
    QString esperado;
};

class OrigemFixa240 : public TnOrigemRem {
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

inline QString Z(int n) { return QString(n, u'0'); }
inline QString B(int n) { return QString(n, u' '); }

class TnTesteRemessa240 : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        SetRelogio([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12)); });
        m_pasta = PastaTemporariaTestes() + QStringLiteral("/remessa_cnab240");
        QDir(m_pasta).removeRecursively();
        QDir().mkpath(m_pasta);
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório Um"}, {"CODIGOEMPRESA", 1},
                               {"CODIGOESTAB", 1}, {"DATAINICIALFATUSU", QDate(2024, 1, 1)},
                               {"DATAFINALFATUSU", QDate(2024, 12, 31)}});
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 1}, {"NOME", "Escritório Um"}});
        Inserir("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                  {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"INTEGRARRCTOCAIXA", "0"}});
        Inserir("CLIENTE", {{"CODIGOCLIENTE", 10}, {"RAZAOSOCIALCLIENTE", "Cliente Ação Ltda"}, {"TIPOINSCR", 2},
                            {"INSCRFEDERAL", "98.765.432/0001-10"}});
    }
    void TearDown() override
    {
        m_destino.reset();
        TnTesteBanco::TearDown();
        SetRelogio(nullptr);
    }

    static void Conta(int codigo, int banco, int agencia, qint64 conta, const QVariant& numeroArq,
                      const QString& cedente = QString())
    {
        Inserir("CAIXACONTA", {{"CODIGOCAIXACONTA", codigo}, {"DESCRCAIXACONTA", QString::number(banco)},
                               {"CODIGOBANCO", banco}, {"NUMEROAGENCIA", agencia}, {"NUMEROCONTA", conta},
                               {"TAXAMULTACONTA", "0"}, {"TAXAJUROCONTA", "0"}, {"TARIFABANCARIA", "0"},
                               {"DIGITOCONTA", "9"}, {"NUMEROCONVENIO", "3294860"}, {"NUMEROCONVENIOREMESSA", "3294860"},
                               {"CODIGOCEDENTE", cedente}, {"NUMEROARQREM", numeroArq}});
    }
    static void Receber(const QString& dcto, const QString& valor, qint64 nosso, int conta)
    {
        Inserir("CONTARECEBER", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", dcto}, {"CODIGOCLIENTE", 10},
                                 {"DATAEMISSAOCR", QDate(2024, 2, 1)}, {"DATAVCTOCR", QDate(2024, 3, 1)},
                                 {"VALORCR", valor}, {"STATUSCR", 1}, {"CODIGOUSUARIO", 1},
                                 {"DATAHORALCTO", QDateTime(QDate(2024, 2, 1), QTime(8, 0))}, {"ORIGEMDADO", 2},
                                 {"NOSSONUMERO", nosso}, {"CODIGOCAIXACONTA", conta}});
    }

    // A remittance row as the origin fills it.
    static TnRegistroRemessa LinhaBase(int banco, int conta, int agencia, qint64 numeroConta, const QString& dcto,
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
        r.NumeroConvenioRem = "3294860";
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

    QString Caminho(const QString& nome) const { return m_pasta + u'/' + nome; }

    // Writes the rows through the remittance manager; the file's records, or
    // none when no file was written. Every record ends with CR LF but the
    // last when `ultimoSemFim`.
    QStringList RemeterPor(TnDestinoRem& destino, const QList<TnRegistroRemessa>& linhas, const QVariantMap& p,
                           QList<TnMensagemRemessa>* mensagens = nullptr, bool ultimoSemFim = false)
    {
        OrigemFixa240 origem;
        origem.Linhas = linhas;
        TnGerenteRemessa g;
        g.SetParametros(p);
        g.SetOrigem(&origem);
        g.SetDestino(&destino);
        g.Executar();
        if (mensagens) *mensagens = g.GetMensagens();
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
            r << larguraFixa::DeWindows1252(l.constData(), l.size());
        }
        return r;
    }
    static void Conferir(const QString& registro, const std::vector<TPosicao240>& tabela, const std::string& nome)
    {
        ASSERT_EQ(registro.size(), 240) << nome;
        for (const TPosicao240& p : tabela)
            EXPECT_EQ(registro.mid(p.a - 1, p.b - p.a + 1), p.esperado) << nome << " posições " << p.a << "-" << p.b;
    }
    static int NumeroArquivo(int conta)
    {
        return Valor("select NUMEROARQREM from CAIXACONTA where CODIGOCAIXACONTA = ?", {conta}).toInt();
    }

    // ---- returns
    static QString Registro240(std::initializer_list<std::pair<int, QString>> campos)
    {
        QString l(240, u' ');
        for (const auto& [p, t] : campos) l.replace(p - 1, t.size(), t);
        return l;
    }
    void LerRetornoPor(std::unique_ptr<TnDestinoRem> destino, const QString& caminho, const QVariantMap& extra = {})
    {
        m_destino = std::move(destino);
        TnGerenteRetorno g;
        QVariantMap p{{"pCodigoEscrit", "1"}, {"pCaminhoArquivo", caminho}};
        for (auto it = extra.begin(); it != extra.end(); ++it) p.insert(it.key(), it.value());
        g.SetParametros(p);
        g.SetDestino(m_destino.get());
        m_linhas.clear();
        g.Executar();
        m_mensagens.clear();
        for (const auto& m : g.GetMensagens()) m_mensagens << m.Texto;
        if (auto* dm = dynamic_cast<TTarvoDMRemessa*>(m_destino->DMRemessa()))
            dm->Listagem().Percorrer([this](const TnRegistroRemessa& r) { m_linhas << r; });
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
    static QString StatusCR(const QString& dcto)
    {
        return Valor("select STATUSCR from CONTARECEBER where CODIGOESCRIT = 1 and NUMERODCTOCR = ?", {dcto}).toString();
    }

    QString m_pasta;
    std::unique_ptr<TnDestinoRem> m_destino;
    QStringList m_mensagens;
    QList<TnRegistroRemessa> m_linhas;
};

} // namespace apoio_remessa240
