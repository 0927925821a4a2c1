// A whole run of the VHSys provider from the factory's generation process:
// the invoice read from the database, the office synchronised, the note
// saved and emitted, the API's ids and the protocol row recorded for the
// lot query.
#include "ApoioTesteVHSys.h"
#include "ApoioTesteFaturamento.h"
#include "nfse/rps/TarvoDPGerarArqRpsObj_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "registration/nDMPowerParam.h"
#include <QDirIterator>

namespace vhsys_fabrica_teste {

using namespace apoio_rest_api;
using namespace apoio_vhsys;

// Puts into the database all that one invoice needs before it can be sent: address tables, client
// 12, service 10 and note A/120 of office 5. It also queues the API answers to saving and
// emitting, so the test only has to set the parameters and run.
class VHSysFabrica : public VHSysTeste {
protected:
    void SetUp() override
    {
        VHSysTeste::SetUp();
        Escritorio();
        RespostasEmpresa();
        // With the wait at zero, the test expects the run to end by telling the user to consult
        // lot 41, with no query of the note made.
        m_cfg.Definir(SnChaveEsperaConsultaLote, 0);
        // The street type exists before the update below points ESTAB at it. That update has no
        // where clause, so every establishment gets type 1.
        InserirLinha("TIPOLOGRADOURO", {{"CODIGOTIPOLOGRAD", 1}, {"DESCRTIPOLOGRAD", "Rua"}});
        ExecutarOutroDesktop("update ESTAB set CODIGOTIPOLOGRAD = 1");
        // São Paulo by its IBGE code, as the municipality table keeps it.
        ExecutarOutroDesktop("update MUNICIPIO set CODIGORAIS = 3550308");
        InserirLinha("PAIS", {{"CODIGOPAIS", 1058}, {"NOMEPAIS", "Brasil"}});
        InserirLinha("ESTADO", {{"SIGLAESTADO", "SP"}, {"NOMEESTADO", QStringLiteral("São Paulo")}, {"CODIGOPAIS", 1058},
                                {"ESTADOBRASIL", "1"}, {"CODIGOIBGE", 35}});
        // NUMEROLOTE stands at 40, one below the lot 41 that the test passes in pLote.
        InserirLinha("CFGESCRITORIO", {{"CODIGOESCRIT", 5}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                       {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"VALORMINIMOINSS", "0"},
                                       {"DETALHASERVICOSNF", 1}, {"NUMEROLOTE", 40}});
        // Municipality 71 is also the place of taxation and of service in SERVICONOTACOMPLEM
        // below, so client and service share one city.
        InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 12}, {"RAZAOSOCIALCLIENTE", QStringLiteral("Padaria Doze Ltda")},
                                 {"INSCRFEDERAL", "11.444.777/0001-61"}, {"TIPOINSCR", 2}, {"SIGLAESTADO", "SP"},
                                 {"CODIGOMUNIC", 71}, {"LOGRADCLIENTE", "R"}, {"ENDERECOCLIENTE", "Rua Augusta"}, {"NUMENDERCLIENTE", "100"},
                                 {"BAIRROENDERCLIENTE", "Centro"}, {"CEPENDERCLIENTE", "01305-000"},
                                 {"DDDFONECLIENTE", "11"}, {"NUMEROFONECLIENTE", "3333-4444"}});
        InserirLinha("SERVICOCONTRATO", {{"CODIGOESCRIT", 5}, {"CODIGOCLIENTE", 12}, {"IRRF", "1"}, {"PIS", "1"},
                                         {"COFINS", "1"}, {"CSLL", "1"}, {"INSS", "1"}, {"HONORARIOBALANCO", "0"},
                                         {"CODIGOCAIXACONTA", 1}, {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}});
        InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 10}, {"DESCRSERVICOESCRIT", "CONSULTORIA"},
                                       {"VALORSERVICOESCRIT", "0"}, {"TIPOSERVICO", 1}, {"PIS", "1"}, {"COFINS", "1"},
                                       {"CSLL", "1"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
        // The amounts agree with the single item below: 1 x 1000.00 gives 1000.00, and 2% of that
        // is the ISS of 20.00. Change them together.
        apoio_faturamento::InserirNota(5, "A", 120, {{"CODIGOCLIENTE", 12}, {"VALORISS", "20.00"}, {"ALIQISS", "2"}});
        InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 5}, {"SERIENS", "A"}, {"NUMERONS", 120}, {"SEQSERVNOTAITEM", 1},
                                         {"CODIGOSERVICOESCRIT", 10}, {"QTDADESERVNOTAITEM", "1"},
                                         {"VALORUNITSERVNOTAITEM", "1000.00"}, {"VALORTOTALSERVNOTAITEM", "1000.00"},
                                         {"CODIGOMUNICIPAL", "1.05"}});
        InserirLinha("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 5}, {"SERIENS", "A"}, {"NUMERONS", 120}, {"RPSSUBSTITUIDO", "0"},
                                            {"INTERMSERVICO", "0"}, {"TIPOINSCRINTERMEDIARIO", 1}, {"CONSTRUCAOCIVIL", "0"},
                                            {"NATUREZAOPERACAO", 1}, {"SIGLAESTADOLOCALTRIB", "SP"}, {"CODIGOMUNICLOCALTRIB", 71},
                                            {"SIGLAESTADOLOCALPREST", "SP"}, {"CODIGOMUNICLOCALPREST", 71},
                                            {"OPTANTESIMPLESNACIONAL", "1"}, {"INCENTIVADORCULTURAL", "0"},
                                            {"CODIGOCNAESERVICO", "6920601"}, {"CODIGOTRIBMUNICSERVICO", "1.05"}});
        // The three ids differ so that the test can tell where each one ends up: 77 is the note,
        // 900 the client and 78 the total.
        m_servidor.Responder(QStringLiteral("/vh/v1/nfse/salvar"), QString(),
                             RestJson(QStringLiteral("{\"success\":true,\"data\":{\"id\":\"77\",\"cliente\":{\"id\":\"900\"},"
                                                     "\"nfs_total\":{\"id\":\"78\"}}}")));
        // This answer carries no id, so whatever is recorded after emission has to come from the
        // answer to saving.
        m_servidor.Responder(QStringLiteral("/vh/v1/nfse/emitir"), QString(), RestJson(QStringLiteral("{\"success\":true}")));
    }
};

TEST_F(VHSysFabrica, DaGeracaoAoProtocoloDoLote)
{
    UsoInterno(true);
    TnDMPowerParam* dm = TnNfseFactory::CriarDPGerarLote(156, false);
    ASSERT_NE(dm, nullptr);
    // The guard takes the process before its type is checked, because a failing ASSERT leaves the
    // test at once.
    TnDMGuard guarda(dm);
    // The factory returns the base type, so the cast is what proves that system 156 gets this
    // generator.
    ASSERT_NE(dynamic_cast<TTarvoDPGerarArqRpsObj*>(dm), nullptr);
    dm->Param("pCodigoEscrit").SetValue("5");
    dm->Param("pSerieNF").SetValue("A");
    // First and last number are the same, a range of one note, which is why exactly one save
    // request is expected below.
    dm->Param("pNumNotaInicio").SetValue("120");
    dm->Param("pNumNotaFinal").SetValue("120");
    dm->Param("pLote").SetValue("41");
    QDir().mkpath(m_temp);
    dm->Param("pPath").SetValue(m_temp);
    dm->Executar();
    // Kept as one text for two uses: it explains a failed count of requests, and it is searched
    // for the lot message near the end.
    const QString mensagens = dm->MsgTree().TodosTextos().join(u'\n');

    // The count is an ASSERT because the next line takes element 0, which an empty list does not
    // have.
    ASSERT_EQ(Para("/vh/v1/nfse/salvar").size(), 1) << mensagens.toStdString();
    const QString nota = Para("/vh/v1/nfse/salvar")[0].Texto();
    // Each fragment is compared as raw JSON text, so the first one also fixes the order of its
    // three keys and the lack of spaces. The municipal code stored as 1.05 must leave as 105.
    for (const char* trecho : {R"("serie_rps":"A","numeracao_rps":"120","numeracao_lote":"41")",
                               R"("nome_razao_social":"Padaria Doze Ltda")", R"("codigo_tributacao_municipio":"105")"})
        EXPECT_TRUE(nota.contains(QString::fromUtf8(trecho))) << trecho << "\n" << nota.toStdString();
    ASSERT_EQ(Para("/vh/v1/nfse/emitir").size(), 1);
    // The id 77 from the save answer goes back in a list, as a string and not as a number.
    EXPECT_EQ(Para("/vh/v1/nfse/emitir")[0].Corpo, QByteArray(R"({"ids":["77"]})"));

    EXPECT_EQ(Valor("select ID from ESCRITORIOAPITERCEIROS where CODIGOESCRIT = 5").toInt(), 4410);
    EXPECT_EQ(Valor("select ID from CLIENTEAPITERCEIROS where CODIGOCLIENTE = 12 and CODIGOESCRIT = 5").toInt(), 900);
    // In SQL a null operand makes the whole concatenation null, so this one comparison fails if
    // any of the three columns was left empty.
    EXPECT_EQ(Valor("select ID || '/' || IDTOTAL || '/' || NUMEROLOTERPS from LOTERPSAPITERCEIROS "
                    "where CODIGOESCRIT = 5 and SERIENS = 'A' and NUMERONS = 120").toString(),
              QStringLiteral("77/78/41"));
    // The lot's protocol is the id of the saved note, the same 77 found in LOTERPSAPITERCEIROS.
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO where CODIGOESCRIT = 5 and NUMEROLOTERPS = 41").toString(),
              QStringLiteral("77"));
    // The lot is queried later from the menu, as the run says.
    EXPECT_TRUE(mensagens.contains(QStringLiteral("consulte o lote 41"))) << mensagens.toStdString();
    EXPECT_TRUE(Para("/vh/v1/nfse/id/77").isEmpty());

    // No secret of the run in the log or in a file of the run.
    const QString log = Log();
    // An empty log would let the loop below pass without having checked anything.
    EXPECT_FALSE(log.isEmpty());
    for (const QString& segredo : {kVhSenha, kVhSecret, kVhToken, kVhCert, kVhSenhaCert, kVhSenhaPref})
        EXPECT_FALSE(log.contains(segredo)) << segredo.toStdString();
    QDirIterator it(m_temp, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // Without this ASSERT a file that could not be opened would read as empty text and pass
        // the search for secrets.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(f.readAll());
        for (const QString& segredo : {kVhSenha, kVhSecret, kVhToken, kVhCert, kVhSenhaCert, kVhSenhaPref})
            EXPECT_FALSE(texto.contains(segredo)) << f.fileName().toStdString() << ": " << segredo.toStdString();
    }
}

} // namespace vhsys_fabrica_teste
