// Bank return: the return process with the Sicredi layout, its options, its
// reading and the listings of the remittance and the return.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteSicredi.h"
#include "ui/nFrmPowerParam.h"
#include <QGroupBox>
#include <QLabel>
#include <QApplication>

using namespace apoio_sicredi;

// "Data Baixa" opens the group "Recebimento" of the panel: it sits in that
// frame, the options before it do not.
TEST_F(ProcessoRetornoSicrediTeste, DataBaixaAbreOGrupoRecebimento)
{
    auto* dp = Processo();
    TnFrmPowerParam form(dp);
    form.Configurar();
    auto* grupo = form.findChild<QGroupBox*>(QStringLiteral("grppDataBaixa"));
    ASSERT_NE(grupo, nullptr);
    EXPECT_EQ(grupo->title(), "Recebimento");
    EXPECT_TRUE(grupo->isAncestorOf(form.ControleDoParametro("pDataBaixa")));
    EXPECT_EQ(form.RotuloDoParametro("pDataBaixa")->text().remove('&'), "Data Baixa");
    EXPECT_TRUE(grupo->isAncestorOf(form.RotuloDoParametro("pDataBaixa")));
    for (const char* fora : {"pCodigoEscrit", "pCaminhoArquivo", "pLayout", "pTipoCobranca"})
        EXPECT_FALSE(grupo->isAncestorOf(form.ControleDoParametro(fora))) << fora;
}

TEST_F(ProcessoRetornoSicrediTeste, RemessaDoProcessoERetornoDelaComRelatorios)
{
    Receber("101", "300.00");
    Receber("102", "150.00");
    auto* rem = CriarDMNovoComo<TTarvoDPGerarRemessa>("TTarvoDPGerarRemessa");
    ASSERT_NE(rem, nullptr);
    TnDMGuard guardaRemessa(rem);
    rem->Param("pLayout").SetValue("7");
    rem->DepoisConfigurar(nullptr);
    for (const auto& [nome, valor] : {std::pair{"pCodigoEscrit", "1"}, std::pair{"pContaCaixa", "7"},
                                      std::pair{"pEmissaoBoleto", "1"}, std::pair{"pNossoNumero", "7"},
                                      std::pair{"pTipoCobranca", "1"}, std::pair{"pEspecieTitulo", "A"},
                                      std::pair{"pAceite", "0"}})
        rem->Param(nome).SetValue(QString::fromLatin1(valor));
    rem->Param("pCaminhoPastaDestino").SetValue(m_pasta);
    Dlg().Responder(0); // "Sim": the listing of the remittance
    // Each listing shows its form modally, over the main form.
    QStringList mostrados;
    QStringList escolhas;   // the remittance's choices as its listing shows them
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (auto* f = qobject_cast<TnFrmPowerParam*>(QApplication::activeModalWidget())) {
            mostrados << f->DM()->ClassName();
            if (mostrados.size() == 1)
                for (const char* nome : {"pLayout", "pTipoCobranca", "pEmissaoBoleto"})
                    escolhas << f->DM()->Param(QString::fromLatin1(nome)).GetAsString();
            f->close();
        }
    });
    vigia.start(10);
    ASSERT_TRUE(rem->ExecutarProcesso());
    EXPECT_EQ(mostrados, QStringList{"TTarvoRRRemessa"});
    // names, not codes
    EXPECT_EQ(escolhas, (QStringList{QStringLiteral("Sicredi - Padrão 400"), QStringLiteral("Cobrança com registro"),
                                     QStringLiteral("Banco Emite")}));
    const QString remessa = rem->Param("pCaminhoArquivo").GetAsString();
    EXPECT_EQ(QFileInfo(remessa).fileName(), "12345305.CRM");
    QFile pdfRemessa(remessa + ".pdf");
    ASSERT_TRUE(pdfRemessa.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdfRemessa.readAll().startsWith("%PDF"));

    // The bank pays both titles: a return with their liquidations.
    const QString retorno = Gravar("pago.ret", {Header(), Detalhe("00007", "06", "0000000030000"),
                                                Detalhe("00008", "06", "0000000015000"), Trailer()});
    auto* dp = Processo();
    dp->Param("pCaminhoArquivo").SetValue(retorno);
    dp->Param("pLayout").SetValue("7");
    dp->Param("pImportarTarifa").SetValue("0");
    Dlg().Responder(0); // "Sim": the listing of the return
    ASSERT_TRUE(dp->ExecutarProcesso());
    EXPECT_EQ(mostrados, (QStringList{"TTarvoRRRemessa", "TTarvoRRRetorno"}));
    EXPECT_EQ(Recebido("101", 1).value("VALOR").toString(), "300.00");
    EXPECT_EQ(Recebido("102", 1).value("VALOR").toString(), "150.00");
    QFile pdfRetorno(retorno + ".pdf");
    ASSERT_TRUE(pdfRetorno.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdfRetorno.readAll().startsWith("%PDF"));
    EXPECT_EQ(Dlg().Perguntas, (QStringList{TarvoSRemessaImpRelatorio(), TTarvoDPGerarRetorno::MsgRelatorio()}));
    // The listing stays open without a reference to the rows of the run.
    auto* rel = dynamic_cast<TnDMPowerParam*>(PegarDM("TTarvoRRRetorno", "Processo"));
    ASSERT_NE(rel, nullptr);
    EXPECT_FALSE(rel->Param("pClientDataSet").Value().isValid());
}
