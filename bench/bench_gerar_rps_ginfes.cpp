// A generate-only Ginfes / GISS Online RPS lot of 1,000 and 10,000 invoices
// of two items each (NFS-e system 6), in an SQLite file database: the cursors
// over the invoices, complements and items, the checks, texts and values of
// each RPS, the lot document and the ISO-8859-1 lot file. Beside it, the
// floor: the range's invoices, complements and items read by three plain
// forward-only queries, a file of the same bytes written and validated once
// by the lot's published schema (libxml2). Prints, at each
// size, the medians and their ratio.
#include "nBenchNotasRps.h"

#include "nfse/rps/TarvoDPGerarArqRPSGinfesGissOnline_U.h"

namespace {

using namespace nbench_rps;


TnLoteExecutado UmLote()
{
    auto* p = dynamic_cast<TTarvoDPGerarArqRPSGinfesGissOnline*>(
        CriarDMNovo(QStringLiteral("TTarvoDPGerarArqRPSGinfesGissOnline")));
    if (!p) return {0, {}, "no Ginfes generator"};
    TnDMGuard guarda(p);
    // As the menu's dialog runs it: the office's system set on the generator.
    p->SetSistemaNFSe(6);
    p->SetIgnorarEnvio(true);
    Parametros(*p);
    const double s = nbench::Cronometrar([p] { p->Executar(); });
    return {s, p->FPathArquivoGerado};
}

} // namespace

int main(int argc, char** argv)
{
    // The floor validates the lot once by the schema the run holds each RPS to.
    g_esquemaPiso = TnValidadorXsd::Esquema(QStringLiteral("nfse/Ginfes/1.00/servico_enviar_lote_rps_envio_v03.xsd"));
    return Principal(
        argc, argv, {1000, 10000},
        [](int notas) {
            CriarNotas(notas, 2, [] {
                Executar(QStringLiteral("insert into CFGNFSE (CODIGOCFGNFSE, DESCRICAO, TIPOAMBIENTE, CONFIGURACOES) "
                                        "values (1, 'Ginfes', '1', ?)"),
                         {QStringLiteral("NsEnviarLoteRpsEnvio=http://www.ginfes.com.br/servico_enviar_lote_rps_envio_v03.xsd\r\n"
                                         "NsTipos=http://www.ginfes.com.br/tipos_v03.xsd")});
                Executar(QStringLiteral("insert into ESCRITORIO (CODIGOESCRIT, NOMEESCRIT, CODIGOEMPRESA, CODIGOESTAB, "
                                        "SISTEMANFSE, CODIGOCFGNFSE) values (1, 'Escritório', 1, 1, 6, 1)"));
            });
        },
        "generate-only Ginfes lot, invoices of two items", UmLote, "<p1:InfRps>");
}
