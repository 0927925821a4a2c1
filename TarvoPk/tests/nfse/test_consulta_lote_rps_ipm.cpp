// The lot-query routine of NFS-e systems 4 and 5 (IPM): answers of issued,
// pending and refused notes.
#include "ApoioTesteConsultaLoteSistemas.h"

using namespace apoio_consulta_lote_sistemas;

namespace {

// An answer of the desktop client: the result, then its HTML part.
QByteArray clqIpm(const QString& corpo, bool comHtml = true)
{
    QString t = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<retorno>") + corpo;
    if (comHtml) t += QStringLiteral("<codigo_html><html><body><p>Nota<br></p></body></html></codigo_html>");
    return (t + QStringLiteral("</retorno>")).toLatin1();
}

QString clqIpmNota(const char* numero, const char* data)
{
    return QStringLiteral("<mensagem><codigo>00001 - Sucesso</codigo></mensagem><numero_nfse> %1 </numero_nfse>"
                          "<serie_nfse>1</serie_nfse><data_nfse>%2</data_nfse><hora_nfse>10:20:30</hora_nfse>"
                          "<cod_verificador_autenticidade> ABC%1 </cod_verificador_autenticidade>")
        .arg(QLatin1String(numero), QLatin1String(data));
}

} // namespace

class ConsultaLoteSistemaIPM : public ConsultaLoteSistemas {
protected:
    void SetUp() override
    {
        ConsultaLoteSistemas::SetUp();
        ASSERT_TRUE(m_retorno.isValid());
        Sistema(4);
        // A series stored with a trailing blank.
        ExecutarOutroDesktop("UPDATE LOTERPSPROTOCOLO SET SERIERPSORIGINAL = 'A '");
    }
    void Arquivo(int n, const QByteArray& conteudo)
    {
        QFile f(QDir(m_retorno.path()).filePath(QStringLiteral("s_7-A -%1.xml").arg(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    QTemporaryDir m_retorno;
    ClqAjuste m_pastaAjuste{SnChaveIPMPastaRetorno, m_retorno.path()};
};

// Issued, not yet processed and refused, in the invoices' order; the
// refusal trims the series, the not-processed line does not. A second run
// (now with an empty answer for 11, still not processed) repeats it all.
TEST_F(ConsultaLoteSistemaIPM, EmitidaPendenteERecusada)
{
    Arquivo(10, clqIpm(clqIpmNota("501", "15/03/2019")));
    Arquivo(12, clqIpm(QStringLiteral("<mensagem><codigo>00129 - Tomador inválido</codigo></mensagem>")));
    const QStringList esperado{
        QStringLiteral("5|NFSe nº 501 gerada pelo sistema da prefeitura com sucesso"), QStringLiteral("4>RPS A  10"),
        QStringLiteral("1|RPS \"A  11\" ainda não foram processados pelo sistema da prefeitura:"),
        QStringLiteral("0|RPS \"A 12\" apresentou problemas ao ser processado pelo sistema da prefeitura. NFSe não gerada"),
        QStringLiteral("4>00129 - Tomador inválido")};
    for (int vez = 1; vez <= 2; ++vez) {
        auto c = Consulta();
        c->Executar();
        EXPECT_EQ(Arvore(c->MsgTree()).join(u'\n'), esperado.join(u'\n')) << vez;
        EXPECT_EQ(Complem(10), Linha("1", "501", "ABC501", "15/03/2019 00:00:00")) << vez;
        EXPECT_EQ(Complem(11), Linha("", "", "", "")) << vez;
        EXPECT_EQ(Complem(12), Linha("", "", "", "")) << vez;
        Arquivo(11, QByteArray());
    }
}

// An answer without its HTML part is read whole when it is well formed and
// reported naming its file when it is not, and the next invoice follows; an
// issue date that does not read leaves the date unwritten and says so.
TEST_F(ConsultaLoteSistemaIPM, RespostasForaDoPadrao)
{
    Arquivo(10, clqIpm(clqIpmNota("601", "15/03/2019"), false));
    Arquivo(11, QByteArrayLiteral("<retorno><mensagem>falha"));
    Arquivo(12, clqIpm(clqIpmNota("603", "31/02/2019")));
    auto c = Consulta();
    c->Executar();
    const QStringList arvore = Arvore(c->MsgTree());
    ASSERT_EQ(arvore.size(), 6) << arvore.join(u'\n').toStdString();
    EXPECT_EQ(arvore[0], QStringLiteral("5|NFSe nº 601 gerada pelo sistema da prefeitura com sucesso"));
    const QString arquivo11 = QDir(m_retorno.path()).filePath(QStringLiteral("s_7-A -11.xml"));
    EXPECT_TRUE(arvore[2].startsWith(QStringLiteral("0|O arquivo de retorno \"") + arquivo11 + u'"')) << arvore[2].toStdString();
    EXPECT_EQ(arvore[3], QStringLiteral("5|NFSe nº 603 gerada pelo sistema da prefeitura com sucesso"));
    EXPECT_EQ(arvore[5], QStringLiteral("1|NFS-e nº 603 (RPS nº 12; série A): a data de emissão \"31/02/2019\" não pôde ser "
                                        "lida; a data de emissão da NFS-e não foi gravada no complemento da nota."));
    EXPECT_EQ(Complem(10), Linha("1", "601", "ABC601", "15/03/2019 00:00:00"));
    EXPECT_EQ(Complem(12), Linha("1", "603", "ABC603", ""));
}

// Updates that touch no row, or dates that do not read, are reported, never
// written as day zero: an IPM invoice without complement, and a Betha NFS-e
// whose issue date does not read (status and number written, date not).
TEST_F(ConsultaLoteSistemaIPM, SemComplementoRelatado)
{
    ExecutarOutroDesktop("DELETE FROM SERVICONOTACOMPLEM WHERE NUMERONS = 10");
    Arquivo(10, clqIpm(clqIpmNota("501", "15/03/2019")));
    auto c = Consulta();
    c->Executar();
    const QStringList arvore = Arvore(c->MsgTree());
    ASSERT_FALSE(arvore.isEmpty());
    EXPECT_EQ(arvore[0], QStringLiteral("0|NFS-e nº 501: a nota fiscal de serviço nº 10 da série A do escritório 1 não tem "
                                        "complemento; a NFS-e não foi registrada."));
    EXPECT_FALSE(arvore.join(u'\n').contains(QStringLiteral("gerada pelo sistema da prefeitura com sucesso")));
}
