// The transaction of a finding (unbalanced transaction, cost-centre split
// apart from the chart) opened in the work area of the transactions module.
#include "nTestes.h"
#include "utilities/TarvoDPAuditoriaDados_U.h"
#include "nDovraDPAreaTrabalho_U.h"
#include "transacoes/nDovraDPTransacao_U.h"
#include "core/nRegistro.h"

namespace {

class AuditoriaTransacaoTeste : public TnTesteBanco {};

TEST_F(AuditoriaTransacaoTeste, TransacaoDoAchadoAbreNaAbaDaAreaDeTrabalho)
{
    // The finding refers to this row by office 1 and transaction 42, the same pair passed to
    // AbrirTransacao below, so it must be stored before that call.
    InserirLinha(QStringLiteral("DOVRAACERTO"),
                 {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 42}, {"DATAACERTO", QDate(2024, 3, 20)}, {"TIPOACERTO", 1},
                  {"FINALIDADEACERTO", 1}, {"ORIGEMDADO", 2}, {"DATAHORAALTERACAO", QDateTime(QDate(2024, 3, 20), QTime(9, 0))}});
    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TTarvoDPAuditoriaDados")));
    auto* dp = dynamic_cast<TTarvoDPAuditoriaDados*>(guarda.get());
    ASSERT_NE(dp, nullptr);
    // The code arrives as text with a trailing blank; the checks below expect it to open
    // transaction 42 all the same.
    dp->AbrirTransacao(1, QStringLiteral("42 "));
    auto* area = dynamic_cast<TnDovraDPAreaTrabalho*>(PegarDM(QStringLiteral("TnDovraDPAreaTrabalho")));
    ASSERT_NE(area, nullptr);
    // Asserted rather than expected, since the lines below index the first tab.
    ASSERT_EQ(area->Abas().size(), 1u);
    EXPECT_EQ(area->Abas()[0].Caption, QStringLiteral("Recebimento"));
    auto* transacao = dynamic_cast<TnDovraDPTransacao*>(area->Abas()[0].Processo);
    ASSERT_NE(transacao, nullptr);
    EXPECT_EQ(transacao->Transacao().CodigoTransacao, 42);
    EXPECT_EQ(transacao->FinalidadeAcerto(), 1);
    // The guard holds the audit module; the work area was fetched by name, so it is destroyed by
    // name here.
    DestruirDM(QStringLiteral("TnDovraDPAreaTrabalho"));
}

} // namespace
