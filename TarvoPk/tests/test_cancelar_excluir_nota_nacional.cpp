// Cancelling invoices of the national NFS-e.
#include "ApoioTesteCancelarNota.h"

using namespace apoio_cancelar_nota;

namespace {
// The national generator (the run here ends before it is asked: the office
// has no billing configuration, and the process gives no cancellation).
class CancExcGeradorNacionalFalho : public TnGeradorLote {
public:
    TnGeradorLoteResponse Exec(const TnGeradorLoteRequest&) override
    {
        throw EnException(QStringLiteral("O serviço nacional não respondeu."));
    }
};
} // namespace

// The national NFS-e: the local statements wait for the NFS-e step and are
// applied after it; the note the national process did not cancel is
// reported and listed for the municipality's site.
TEST_F(CancExcNotaTeste, NacionalAplicaDepoisDoPasso)
{
    const TnRegistroGeradorLote<CancExcGeradorNacionalFalho> gerador("TnGeradorLoteSIGISS");
    TTarvoDPCancelarExcluirNotaFiscal::SetRemovedorTransacao([](int, int) { return true; });
    nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 160"));
    QStringList aplicados;
    p->AoAplicarComando = [&aplicados, this](const QString& sql) {
        // Applied after the local commit: the exchange already reported.
        aplicados << QStringLiteral("%1 %2").arg(p->MsgTree().Count(ntMsgErro)).arg(sql.section(u' ', 0, 0));
    };
    ASSERT_TRUE(Rodar(3, 1, 31, QStringLiteral("12")));
    ASSERT_FALSE(aplicados.isEmpty());
    EXPECT_TRUE(aplicados.first().startsWith(QStringLiteral("1 "))) << aplicados.join(u'|').toStdString();
    EXPECT_EQ(Valor(QStringLiteral("select CANCELADANS from SERVICONOTA where NUMERONS = 12")).toString(), QStringLiteral("1"));
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER"), QStringLiteral("NUMERONS = 12")), 0);
    EXPECT_TRUE(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).isNull());
    const QStringList l = Linhas();
    EXPECT_TRUE(l.contains(QStringLiteral("1|") + SnCancelarNoSitePrefeitura)) << l.join(u'\n').toStdString();
    EXPECT_TRUE(l.contains(QStringLiteral(">4|912 (1 000012)")));
}
