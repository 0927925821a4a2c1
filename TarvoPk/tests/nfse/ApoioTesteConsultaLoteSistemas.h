/*
 * Sets up one office, three invoices and a lot protocol, together with a local SOAP server that
 * plays the provider. A test picks the NFS-e system and its configuration by updating the
 * database, directs the service to the server where needed, and runs the query from Consulta. The
 * outcome is read from the complement of each invoice and from the message tree, both turned into
 * lists of text. The clock is frozen from SetUp to TearDown, and provider settings last as long as
 * their ClqAjuste object.
 */
#pragma once
// Support of the tests of the lot-query routines of the older NFS-e systems
// (test_consulta_lote_rps_sistema*.cpp, one file per system): the fixture
// with its invoices and loopback provider server, and the helpers several
// systems share.
#include "nTestes.h"
#include "nServidorTesteSoap.h"
#include "ApoioTesteFaturamento.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPS_U.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"
#include "nfse/TarvoWSDLBethaVersao2_U.h"
#include "nfse/TarvoWSDLNotaControl_U.h"
#include "nTesteCertificados.h"
#include "nVerificadorXmlSec.h"
#include "xml/nCertificadoA1.h"
#include "xml/nSoapUtils.h"
#include "xml/nXmlUtils.h"
#include "xml/nValidadorXsd.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

namespace apoio_consulta_lote_sistemas {

// A stored date-time as the engine returns it (a date-time, or its text).
inline QDateTime clqDataHora(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    const QString t = v.toString().trimmed();
    // The formats with milliseconds are separate because fromString accepts a text only when it
    // matches as a whole. A text that fits none of the four is left to the conversion of QVariant.
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss.zzz"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) return d;
    }
    return v.toDateTime();
}

// A setting of the provider services for the length of a test.
class ClqAjuste {
public:
    // The prefix is added here, so callers pass only the part of the key after "nfse/servicos/".
    ClqAjuste(const QString& chave, const QString& valor) : m_chave(QStringLiteral("nfse/servicos/") + chave)
    {
        QSettings().setValue(m_chave, valor);
    }
    // The key is removed and not set back to an earlier value. The object must live until the
    // query has run, so it needs a named variable: a temporary would drop the setting at the end
    // of its own statement.
    ~ClqAjuste() { QSettings().remove(m_chave); }
private:
    QString m_chave;
};

class ConsultaLoteSistemas : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        ASSERT_TRUE(m_pasta.isValid());
        SetRelogio([] { return QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15, 123)); });
        InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SP"}, {"CODIGOMUNIC", 30}, {"NOMEMUNIC", "Campinas"},
                                   {"CODIGORAIS", 6291}, {"CODIGOFEDERAL", 6291}});
        InserirLinha("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Contábil Um"},
                               {"INSCRFEDERAL", "11.222.333/0001-81"}, {"INSCRMUNIC", "4455"}, {"SIGLAESTADO", "SP"},
                               {"CODIGOMUNIC", 30}});
        // The configuration starts as a null text. A test that needs provider options writes them
        // with Configuracoes before it runs the query.
        InserirLinha("CFGNFSE", {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Provedor"}, {"TIPOAMBIENTE", "2"},
                                 {"CONFIGURACOES", QString()}});
        // System 13 is only the starting value; Sistema changes it for the other systems.
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", QStringLiteral("Escritório 1")}, {"CODIGOEMPRESA", 1},
                                    {"CODIGOESTAB", 1}, {"SISTEMANFSE", 13}, {"CODIGOCFGNFSE", 1}});
        // Each invoice gets a bare complement whose NFS-e columns are not set, so a value found
        // there later was written during the test.
        for (int n : {10, 11, 12}) {
            apoio_faturamento::InserirNota(1, QStringLiteral("A"), n);
            InserirLinha("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", n}});
        }
        // Lot 7 spans the three invoices above, and Consulta asks for this same number. Changing
        // one of them means changing the other.
        InserirLinha("LOTERPSPROTOCOLO", {{"CODIGOESCRIT", 1}, {"NUMEROLOTERPS", 7}, {"PROTOCOLORECEB", "999"},
                                          {"DATAEMISSAO", QDateTime(QDate(2025, 3, 9), QTime(8, 15, 0))}, {"STATUS", "2"},
                                          {"SERIERPSORIGINAL", "A"}, {"NUMERONSINICIO", 10}, {"NUMERONSFIM", 12}});
    }
    void TearDown() override
    {
        // The clock is global to the process, so it has to be released for the tests that follow.
        SetRelogio(nullptr);
        TnTesteBanco::TearDown();
    }
    static void Sistema(int sistema)
    {
        ExecutarOutroDesktop("UPDATE ESCRITORIO SET SISTEMANFSE = ? WHERE CODIGOESCRIT = 1", {sistema});
    }
    static void Configuracoes(const QString& texto)
    {
        // There is no condition because the fixture holds a single configuration row, the one used
        // by the office.
        ExecutarOutroDesktop("UPDATE CFGNFSE SET CONFIGURACOES = ?", {texto});
    }
    // The complement's NFS-e columns as text: status, number, verification
    // code, issue date and cancellation date.
    static QStringList Complem(int numero)
    {
        const QVariant v = PegarValorCampo(
            QStringLiteral("SERVICONOTACOMPLEM"),
            QStringLiteral("NFSESTATUS;NFSENUMERO;NFSECODIGOVERIF;NFSEDATAEMISSAO;NFSECANCELAMENTODATA"),
            TnCondicao(QStringLiteral("CODIGOESCRIT = ? AND SERIENS = ? AND NUMERONS = ?"), {1, QStringLiteral("A"), numero}));
        QStringList r;
        // A null result turns into an empty list, so a missing complement yields no entries at
        // all, while an existing row without NFS-e data yields five empty strings.
        const QVariantList l = v.toList();
        for (int i = 0; i < l.size(); ++i) {
            if (l[i].isNull()) r << QString();
            else if (i >= 3) r << clqDataHora(l[i]).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            else r << l[i].toString().trimmed();
        }
        return r;
    }
    // Builds the expected list in the column order of Complem. An omitted cancellation date
    // matches a null column.
    static QStringList Linha(const char* status, const char* numero, const char* verif, const char* emissao,
                             const char* cancelamento = "")
    {
        return {QString::fromLatin1(status), QString::fromLatin1(numero), QString::fromLatin1(verif),
                QString::fromLatin1(emissao), QString::fromLatin1(cancelamento)};
    }
    std::unique_ptr<TTarvoDPConsultarLoteRPS> Consulta()
    {
        // The process is built directly, without the registry, so its parameters are added by
        // hand. Nothing is overridden here: the provider routine itself runs.
        auto p = std::make_unique<TTarvoDPConsultarLoteRPS>();
        p->npqPowerParam.AddParam(QStringLiteral("pCodigoEscrit"), TnTipoParam::String).SetValue(1);
        p->npqPowerParam.AddParam(QStringLiteral("pNumeroLoteRPS"), TnTipoParam::String).SetValue(7);
        p->npqPowerParam.AddParam(QStringLiteral("pPastaDestino"), TnTipoParam::String).SetValue(m_pasta.path());
        return p;
    }
    // Each top-level entry as "kind|text", children as "kind>text".
    static QStringList Arvore(const TnMsgTree& t)
    {
        QStringList r;
        for (const TnMensagem& m : t.Itens()) {
            r << QString::number(int(m.Tipo)) + u'|' + m.Texto;
            // A child differs from a top-level entry by the separator after the kind, so an entry
            // of kind 1 with the text X gives "1|X" at the top and "1>X" below a parent.
            for (const TnMensagem& f : m.Filhos) r << QString::number(int(f.Tipo)) + u'>' + f.Texto;
        }
        return r;
    }
    QString Pasta() const { return m_pasta.path() + QDir::separator(); }
    QTemporaryDir m_pasta;
    // A member, so that each test has a server of its own, which exists before SetUp and lasts
    // until after TearDown.
    TnServidorTesteSoap m_servidor;
};

inline QString clqNamespaceDoEsquema(const QString& xsd)
{
    QFile f(xsd);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    const QString t = QString::fromUtf8(f.readAll());
    // 17 is the length of the searched text with its opening quote, so i lands on the first
    // character of the value. If the attribute starts at 50 and holds urn:x, i is 67, the closing
    // quote is at 72, and mid takes 5 characters. The attribute must be written with double quotes
    // and no spaces around the equals sign.
    const int i = t.indexOf(QStringLiteral("targetNamespace=\"")) + 17;
    return t.mid(i, t.indexOf(u'"', i) - i);
}

} // namespace apoio_consulta_lote_sistemas
