// Client segmentation over time, the documents of a contract and the view of
// the commercial contacts.
#include "nTestes.h"
#include "records/clients/TarvoDMPessoaFinClienteSegmento_U.h"
#include "records/contracts/TarvoDMServicoContratoDoc_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"

namespace {

// Each test gets a newly created segment data module, opened over the TnTesteBanco set-up.
// Segmento drives one insert through Append, the field values, Post and Gravar, and turns the
// outcome into text, so the tests compare strings instead of catching exceptions themselves.
class SegmentacaoClienteTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        m_dm = CriarDMNovoComo<TTarvoDMPessoaFinClienteSegmento>("TTarvoDMPessoaFinClienteSegmento");
        // A fatal failure in SetUp makes the framework skip the test body, so the tests use m_dm
        // without checking it.
        ASSERT_NE(m_dm, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dm);
        m_dm->Abrir();
    }
    void TearDown() override
    {
        // Released before the base tear-down. Left to the member's destructor, it would go only
        // after the base had already taken its environment down.
        m_guarda.reset();
        TnTesteBanco::TearDown();
    }
    // Posts a segment of client 50 from `inicio`; the error's text, if any.
    QString Segmento(const QDate& inicio, int segmento = 1)
    {
        m_dm->nClientDataSet->Append();
        m_dm->Campo("CODIGOPESSOAFIN")->SetValue(50);
        m_dm->Campo("DATAINICIOSEGMENTO")->SetValue(inicio);
        m_dm->Campo("CODIGOSEGMENTO")->SetValue(segmento);
        // An abandoned post becomes a fixed marker, which tells the answer "no" apart from a
        // refusal that carries a message. Neither branch cancels the row, so the caller must post
        // it again or call Cancelar before inserting the next one.
        try {
            m_dm->nClientDataSet->Post();
            m_dm->Gravar();
        } catch (const EAbort&) {
            return QStringLiteral("<abandonado>");
        } catch (const EnException& e) {
            return e.Message();
        }
        return QString();
    }

    TTarvoDMPessoaFinClienteSegmento* m_dm = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

TEST_F(SegmentacaoClienteTeste, SemClienteRecusaAntesDasOutrasVerificacoes)
{
    m_dm->nClientDataSet->Append();
    // Start date and segment are missing too: the client is named first.
    EXPECT_EQ(MensagemDe([&] { m_dm->nClientDataSet->Post(); }),
              "É necessário inserir o cadastro de Cliente antes de realizar a segmentação, verifique!");
    // The refused Post leaves the row in insertion, so what was entered can still be completed.
    EXPECT_EQ(m_dm->nClientDataSet->State(), TnDataSetState::Insert);
}

TEST_F(SegmentacaoClienteTeste, SoUmInicioAnteriorAUmPosteriorPergunta)
{
    // Rising dates: the first row has nothing after it and neither has the second, so no question
    // is asked.
    EXPECT_EQ(Segmento(QDate(2024, 1, 1)), QString());
    EXPECT_EQ(Segmento(QDate(2024, 6, 1)), QString());
    EXPECT_TRUE(Dlg().Perguntas.isEmpty());

    // The answer is queued before the Post that asks for it.
    Dlg().Responder(1);   // "Não"
    EXPECT_EQ(Segmento(QDate(2024, 3, 1)), "<abandonado>");
    ASSERT_EQ(Dlg().Perguntas.size(), 1);
    EXPECT_EQ(Dlg().Perguntas.at(0), TarvoSSegmentacaoRetroativa);
    // The row stays pending with its values. That is why the second attempt below only posts
    // again, without another Append.
    EXPECT_EQ(m_dm->nClientDataSet->State(), TnDataSetState::Insert);
    EXPECT_EQ(Contar("PESSOAFINCLIENTESEGMENTO"), 2);

    Dlg().Responder(0);   // "Sim"
    m_dm->nClientDataSet->Post();
    m_dm->Gravar();
    EXPECT_EQ(Contar("PESSOAFINCLIENTESEGMENTO"), 3);

    // The same day as a stored row is not retroactive; the key refuses it.
    EXPECT_NE(Segmento(QDate(2024, 6, 1), 2), QString());
    // Still two questions, one for each post of the March row.
    EXPECT_EQ(Dlg().Perguntas.size(), 2);
    // The row refused by the key is still pending and has to be dropped before the next insert.
    m_dm->Cancelar();
    EXPECT_EQ(Contar("PESSOAFINCLIENTESEGMENTO"), 3);

    // Another client's later rows do not count.
    InserirLinha("PESSOAFINCLIENTESEGMENTO", {{"CODIGOPESSOAFIN", 51}, {"DATAINICIOSEGMENTO", QDate(2030, 1, 1)}, {"CODIGOSEGMENTO", 1}});
    // 2025 is after client 50's last start in June 2024 but before client 51's in 2030. A check
    // that ignored the client would ask a third question here.
    EXPECT_EQ(Segmento(QDate(2025, 1, 1)), QString());
    EXPECT_EQ(Dlg().Perguntas.size(), 2);
}

TEST_F(SegmentacaoClienteTeste, MudarADataDeUmaLinhaNuncaPergunta)
{
    EXPECT_EQ(Segmento(QDate(2024, 1, 1)), QString());
    EXPECT_EQ(Segmento(QDate(2024, 6, 1)), QString());
    // Reopening makes the edit below work on a stored row that was loaded, not on one just
    // inserted.
    m_dm->Fechar();
    m_dm->Abrir();
    ASSERT_TRUE(m_dm->nClientDataSet->Locate("DATAINICIOSEGMENTO", {QDate(2024, 6, 1)}));
    m_dm->nClientDataSet->Edit();
    // January 2023 falls before the other row of January 2024. A new row with that date would
    // raise the question; an edit does not.
    m_dm->Campo("DATAINICIOSEGMENTO")->SetValue(QDate(2023, 1, 1));
    m_dm->nClientDataSet->Post();
    m_dm->Gravar();
    EXPECT_TRUE(Dlg().Perguntas.isEmpty());
    EXPECT_EQ(Contar("PESSOAFINCLIENTESEGMENTO", "DATAINICIOSEGMENTO = ?", {QDate(2023, 1, 1)}), 1);
}

class DocumentosContratoTeste : public TnTesteBanco {};

TEST_F(DocumentosContratoTeste, DocumentosNumeradosPorContratoEVistaSemConteudo)
{
    auto* dm = CriarDMNovoComo<TTarvoDMServicoContratoDoc>("TTarvoDMServicoContratoDoc");
    ASSERT_NE(dm, nullptr);
    TnDMGuard g(dm);
    dm->Abrir();
    // The length is given by hand and must match the 17 characters of the literal.
    const QByteArray conteudo("%PDF-1.4 contrato", 17);
    struct Doc { int escrit; int cliente; const char* nome; };
    // SEQDOC is never set here. The three rows are posted before the single Gravar, so the
    // numbering must also count rows pending in the same save.
    for (const Doc& d : {Doc{1, 10, "contrato.pdf"}, Doc{1, 10, "aditivo.pdf"}, Doc{2, 10, "outro.pdf"}}) {
        dm->nClientDataSet->Append();
        dm->Campo("CODIGOESCRIT")->SetValue(d.escrit);
        dm->Campo("CODIGOCLIENTE")->SetValue(d.cliente);
        dm->Campo("NOMEARQUIVOBLOB")->SetValue(QString::fromLatin1(d.nome));
        dm->Campo("FOTOGRANDE")->SetValue(conteudo);
        dm->nClientDataSet->Post();
    }
    dm->Gravar();
    // The second document of contract 1/10 gets 2, while the first of 2/10 starts again at 1
    // although the client is the same.
    EXPECT_EQ(Valor("select SEQDOC from SERVICOCONTRATODOC where NOMEARQUIVOBLOB = ?", {"aditivo.pdf"}).toInt(), 2);
    EXPECT_EQ(Valor("select SEQDOC from SERVICOCONTRATODOC where NOMEARQUIVOBLOB = ?", {"outro.pdf"}).toInt(), 1);
    EXPECT_EQ(Valor("select FOTOGRANDE from SERVICOCONTRATODOC where NOMEARQUIVOBLOB = ?", {"contrato.pdf"}).toByteArray(), conteudo);

    auto* dc = CriarDMNovoComo<TnDMClientDataSet>("TTarvoDCServicoContratoDoc");
    ASSERT_NE(dc, nullptr);
    TnDMGuard gdc(dc);
    dc->Abrir();
    EXPECT_EQ(dc->nClientDataSet->FindField("FOTOGRANDE"), nullptr);
    QStringList nomes;
    for (dc->nClientDataSet->First(); !dc->nClientDataSet->Eof(); dc->nClientDataSet->Next())
        nomes << dc->Campo("NOMEARQUIVOBLOB")->AsString();
    // Contract 1 comes before contract 2, each in document order; sorting by name would put
    // aditivo.pdf first.
    EXPECT_EQ(nomes, (QStringList{"contrato.pdf", "aditivo.pdf", "outro.pdf"}));
}

TEST_F(DocumentosContratoTeste, VistaDosContatosComerciais)
{
    // Inserted with the higher code first, so finding Alberto first shows that the view does not
    // follow insertion order.
    InserirLinha("CONTATOCOMERCIAL", {{"CODIGOCONTATOCOM", 2}, {"NOMECONTATOCOM", "Beatriz"}});
    InserirLinha("CONTATOCOMERCIAL", {{"CODIGOCONTATOCOM", 1}, {"NOMECONTATOCOM", "Alberto"}});
    auto* dc = CriarDMNovoComo<TnDMClientDataSet>("TPirelDCContatoComercial");
    ASSERT_NE(dc, nullptr);
    TnDMGuard g(dc);
    dc->Abrir();
    dc->nClientDataSet->First();
    EXPECT_EQ(dc->Campo("NOMECONTATOCOM")->AsString(), "Alberto");
    EXPECT_EQ(dc->PegarTipoObjeto(), 2);
}

} // namespace
