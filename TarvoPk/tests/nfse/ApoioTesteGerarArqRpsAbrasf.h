#pragma once
// Support of the tests of the ABRASF 1.0 lot of RPS
// (test_gerar_arq_rps_abrasf*.cpp): the fixture with its invoices, the
// levels created by name, the lot certificate and a lot query stand-in.
#include "nTestes.h"
#include "ApoioTesteFaturamento.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPSBase_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSAbrasf_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSAbrasfWS_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSAbrasfWSLimiteRps_U.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPSBase_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSAbrasfWSGenerico_U.h"
#include "nfse/TarvoWsdlGenerico_U.h"
#include "nServidorTesteSoap.h"
#include "nTesteCertificados.h"
#include "nVerificadorXmlSec.h"
#include "xml/nCertificadoA1.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "registration/nAction.h"
#include "data/nClientDataSet.h"
#include "xml/nValidadorXsd.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlUtils.h"
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <tuple>

namespace apoio_gerar_arq_rps_abrasf {

using apoio_faturamento::InserirNota;
using LoteAbrasf = std::unique_ptr<TTarvoDPGerarArqRPSAbrasf, void (*)(TTarvoDPGerarArqRPSAbrasf*)>;

// SetUp creates only master data. Invoices are left to the tests, so each one decides on the
// numbers and values it needs.
class GerarArqRpsAbrasfTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        ASSERT_TRUE(m_pasta.isValid());
        InserirLinha("PAIS", {{"CODIGOPAIS", 1058}, {"NOMEPAIS", "Brasil"}});
        InserirLinha("ESTADO", {{"SIGLAESTADO", "SC"}, {"NOMEESTADO", "Santa Catarina"}, {"CODIGOPAIS", 1058},
                                {"ESTADOBRASIL", "1"}, {"CODIGOIBGE", 42}});
        InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}, {"NOMEMUNIC", "Florianópolis"},
                                   {"CODIGORAIS", 4205407}, {"CODIGOFEDERAL", 4205407}});
        InserirLinha("TIPOLOGRADOURO", {{"CODIGOTIPOLOGRAD", 1}, {"DESCRTIPOLOGRAD", "Rua"}});
        // The tax numbers and the postal code are stored with their punctuation, here and for the
        // client, so the generated XML shows what the generator does with it.
        InserirLinha("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Contábil Um"},
                               {"INSCRFEDERAL", "11.222.333/0001-81"}, {"INSCRMUNIC", "12.345-6"},
                               {"CODIGOTIPOLOGRAD", 1}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10},
                               {"CEPENDERESTAB", "88010-000"}});
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório 1"}, {"CODIGOEMPRESA", 1},
                                    {"CODIGOESTAB", 1}, {"SISTEMANFSE", 0}});
        // The stored lot number is 9 and Gerador asks for lot 10 by default, so a test can tell
        // from NumeroLoteGravado whether a run has moved the number on.
        InserirLinha("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                       {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"VALORMINIMOINSS", "0"},
                                       {"DETALHASERVICOSNF", 1}, {"NUMEROLOTE", 9}});
        InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 12}, {"RAZAOSOCIALCLIENTE", "Cliente Doze Ltda"},
                                 {"INSCRFEDERAL", "11.444.777/0001-61"}, {"TIPOINSCR", 2}, {"SIGLAESTADO", "SC"},
                                 {"CODIGOMUNIC", 10}, {"LOGRADCLIENTE", "AV"}, {"ENDERECOCLIENTE", "Beira-Mar"},
                                 {"NUMENDERCLIENTE", "100"}, {"BAIRROENDERCLIENTE", "Centro"},
                                 {"CEPENDERCLIENTE", "88015-200"}, {"NUMEROFONECLIENTE", "(48) 3333.4444"}});
        // The withholding flags are all on in the contract, so a test that needs one off has to
        // change this row.
        InserirLinha("SERVICOCONTRATO", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 12}, {"IRRF", "1"}, {"PIS", "1"},
                                         {"COFINS", "1"}, {"CSLL", "1"}, {"INSS", "1"}, {"HONORARIOBALANCO", "0"},
                                         {"CODIGOCAIXACONTA", 1}, {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}});
        // Service 10 is the one NotaCompleta puts on its item, so the two codes must stay the
        // same.
        InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 10}, {"DESCRSERVICOESCRIT", "CONSULTORIA"},
                                       {"VALORSERVICOESCRIT", "0"}, {"TIPOSERVICO", 1}, {"PIS", "1"}, {"COFINS", "1"},
                                       {"CSLL", "1"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
    }
    // An invoice of 1000.00 with one item of service 10 (municipal code
    // 1701, ISS rate `aliquota`) and, unless `complemento` is false, its
    // complement.
    static void NotaCompleta(int numero, const QVariantMap& nota = {}, const char* aliquota = "5",
                             bool complemento = true, const QVariantMap& complem = {})
    {
        // The amounts belong to a base of 1000.00: 50.00 is 5 percent, 6.50 is 0.65 percent, 30.00
        // is 3 percent. Passing another aliquota changes only the rate, so VALORISS stays at 50.00
        // unless nota gives a new one.
        QVariantMap n{{"CODIGOCLIENTE", 12}, {"VALORPIS", "6.50"}, {"VALORCOFINS", "30.00"}, {"VALORIRRF", "15.00"},
                      {"VALORCSLL", "10.00"}, {"VALORISS", "50.00"}, {"ALIQISS", aliquota}};
        // Entries of nota come after the defaults and replace them, so an ALIQISS given there wins
        // over the aliquota argument.
        for (auto it = nota.begin(); it != nota.end(); ++it) n.insert(it.key(), it.value());
        InserirNota(1, "A", numero, n);
        // The item is not affected by nota. A test that changes the total of the invoice leaves
        // this line at 1000.00.
        InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", numero}, {"SEQSERVNOTAITEM", 1},
                                         {"CODIGOSERVICOESCRIT", 10}, {"QTDADESERVNOTAITEM", "1"},
                                         {"VALORUNITSERVNOTAITEM", "1000.00"}, {"VALORTOTALSERVNOTAITEM", "1000.00"},
                                         {"CODIGOMUNICIPAL", "1701"}});
        // Without a complement the contents of complem are not used.
        if (!complemento) return;
        QVariantMap c{{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", numero}, {"RPSSUBSTITUIDO", "0"},
                      {"INTERMSERVICO", "0"}, {"TIPOINSCRINTERMEDIARIO", 1}, {"CONSTRUCAOCIVIL", "0"},
                      {"NATUREZAOPERACAO", 1}, {"SIGLAESTADOLOCALTRIB", "SC"}, {"CODIGOMUNICLOCALTRIB", 10},
                      {"SIGLAESTADOLOCALPREST", "SC"}, {"CODIGOMUNICLOCALPREST", 10}, {"OPTANTESIMPLESNACIONAL", "1"},
                      {"INCENTIVADORCULTURAL", "0"}, {"CODIGOCNAESERVICO", "6920601"}, {"CODIGOTRIBMUNICSERVICO", "0107"}};
        // The merge also reaches the key columns, so complem should carry only the fields to be
        // changed.
        for (auto it = complem.begin(); it != complem.end(); ++it) c.insert(it.key(), it.value());
        InserirLinha("SERVICONOTACOMPLEM", c);
    }
    LoteAbrasf Gerador(int inicio, int fim, int lote = 10)
    {
        auto* g = dynamic_cast<TTarvoDPGerarArqRPSAbrasf*>(CriarDMNovo(QStringLiteral("TTarvoDPGerarArqRPSAbrasf")));
        EXPECT_NE(g, nullptr);
        // Ownership is taken before the parameters are set, so the module is destroyed by its own
        // routine even if one of the calls below throws.
        LoteAbrasf r{g, [](TTarvoDPGerarArqRPSAbrasf* p) { DestruirDMDefinitivo(p); }};
        g->Param("pCodigoEscrit").SetValue("1");
        g->Param("pSerieNF").SetValue("A");
        // The invoice range and the lot go in as text, like the other parameters. The invoices
        // must already be inserted when the generator runs, not when it is created.
        g->Param("pNumNotaInicio").SetValue(QString::number(inicio));
        g->Param("pNumNotaFinal").SetValue(QString::number(fim));
        g->Param("pLote").SetValue(QString::number(lote));
        g->Param("pPath").SetValue(m_pasta.path());
        return r;
    }
    // For lot 10 this is Lote_RPS_10.xml in the folder given to the generator as pPath. The
    // pattern has to follow the file name the generator writes.
    QString Arquivo(int lote) const { return m_pasta.filePath(QStringLiteral("Lote_RPS_%1.xml").arg(lote)); }
    static QString Ler(const QString& arquivo)
    {
        QFile f(arquivo);
        // A file that cannot be opened gives a null string, which compares equal to the content of
        // an empty file. Use QFile::exists where that difference matters.
        if (!f.open(QIODevice::ReadOnly)) return QString();
        return QString::fromUtf8(f.readAll());
    }
    static int NumeroLoteGravado() { return Valor("select NUMEROLOTE from CFGESCRITORIO where CODIGOESCRIT = 1").toInt(); }

    QTemporaryDir m_pasta;
};

// Keeps only the entries of the warning kind, so errors and plain information do not disturb the
// comparison.
inline QStringList AvisosAbrasf(TTarvoDPGerarArqRPSAbrasf& g) { return g.MsgTree().Textos(ntMsgAviso); }

template <class T>
std::unique_ptr<T, void (*)(T*)> NovoNivelAbrasf(const char* classe)
{
    // The template type and the class name must agree. If they do not, the test is marked as
    // failed and an empty pointer comes back, so the caller should check it before use.
    auto* g = dynamic_cast<T*>(CriarDMNovo(QString::fromLatin1(classe)));
    EXPECT_NE(g, nullptr) << classe;
    return {g, [](T* p) { DestruirDMDefinitivo(p); }};
}

inline QString CertificadoLoteAbrasf()
{
    // The initializer runs on the first call only, so the certificate is packed, opened and stored
    // once per process and later calls return the same identifier. The container must be opened
    // with the password it was packed with.
    static const QString id = [] {
        auto& certs = TnTesteCertificados::Padrao();
        const QByteArray pfx = certs.Pkcs12(certs.ClientePadrao(), QStringLiteral("1234"));
        return GuardarCertificadoNaSessao(
            TnCertificadoA1::AbrirConteudo(pfx, QStringLiteral("1234"), QStringLiteral("lote.pfx")));
    }();
    return id;
}

// It is both a parameter module and a lot query, so code that sets parameters by name and code
// that works through the query interface can use the same object.
class ConsultaLoteAbrasfDupla : public TnDMPowerParam, public InConsultaLoteRPS {
public:
    ConsultaLoteAbrasfDupla()
    {
        // The parameters must exist before the caller fills them by name, so they are added in the
        // constructor.
        for (const char* p : {"pCodigoEscrit", "pNumeroLoteRPS", "pPastaDestino"})
            npqPowerParam.AddParam(QString::fromLatin1(p), TnTipoParam::String);
    }
    void SetProcessoUser(TnDMPowerParam*) override {}
    void SetCertificado(const QString& c) override { Certificado() = c; }
    void Executar() override
    {
        // The lot number is read when the query is executed, so it reflects what the caller set
        // last. Lote keeps the latest number and Lotes the whole sequence: runs for 10 and 11
        // leave 11 and the list 10, 11.
        Lote() = Param("pNumeroLoteRPS").GetAsInteger();
        Lotes() << Lote();
    }
    // The records are static because the object may be created and destroyed inside the process
    // under test. Nothing in this class resets them, so a test that counts queries clears the list
    // first.
    static QList<int>& Lotes()
    {
        static QList<int> l;
        return l;
    }
    static QString& Certificado()
    {
        static QString c;
        return c;
    }
    static int& Lote()
    {
        static int n = 0;
        return n;
    }
};

} // namespace apoio_gerar_arq_rps_abrasf
