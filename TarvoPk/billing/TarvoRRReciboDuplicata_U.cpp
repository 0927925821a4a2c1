/*
 * Turns received payments into receipt records made of display text. PrepararDoRecebimento sets
 * the parameters from the row on a form, and MontarRecibos runs the process and makes one receipt
 * per row of its query. The layout is only stored here and does not change the gathered data.
 */
#include "TarvoRRReciboDuplicata_U.h"
#include "registration/nDMClientDataSet.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "campos/CLIENTE.h"
#include "campos/CONTARECEBER.h"
#include "campos/CONTARECEBIDA.h"
#include "campos/ESCRITORIO.h"

TTarvoRRReciboDuplicata::TTarvoRRReciboDuplicata(TnLeiaute leiaute) : m_leiaute(leiaute) { ProcessoClasse = NomeProcesso(); }

// The receipt date goes into both ends of the range, so the selection is one document on one day.
// The module and its dataset must exist.
void TTarvoRRReciboDuplicata::PrepararDoRecebimento(TnDMClientDataSet* dm)
{
    TnClientDataSet& ds = *dm->nClientDataSet;
    SetParam(QStringLiteral("pCodigoEscrit"), ds.FieldByName(campos::CONTARECEBIDA::CODIGOESCRIT)->AsString());
    SetParam(QStringLiteral("pNumeroDcto"), ds.FieldByName(campos::CONTARECEBIDA::NUMERODCTOCR)->AsString());
    const QString data = FormatarData(ds.FieldByName(campos::CONTARECEBIDA::DATARCTOCR)->AsDate());
    SetParam(QStringLiteral("pDataInicial"), data);
    SetParam(QStringLiteral("pDataFinal"), data);
}

QList<TnReciboDuplicata> TTarvoRRReciboDuplicata::MontarRecibos()
{
    SetParam(QStringLiteral("pReferReport"), Handle());
    QList<TnReciboDuplicata> recibos;
    // A process that fails and one that selects no row both give the caller an empty list.
    if (!ExecutarProcesso()) return recibos;
    TnClientDataSet* q = DataSetProcesso(QStringLiteral("nSQLReciboDuplicata"));
    if (!q || !q->Active()) return recibos;
    // The name is looked up once, before the loop, since the office parameter is the same for all
    // rows. Text that is not a number becomes office 0.
    const QString escritorio =
        PegarValorCampo(campos::ESCRITORIO::Tabela, campos::ESCRITORIO::NOMEESCRIT,
                        TnCondicao(QStringLiteral("CODIGOESCRIT = ?"),
                                   {VarToIntDef(Param(QStringLiteral("pCodigoEscrit")).GetAsString().trimmed(), 0)}))
            .toString()
            .trimmed();
    auto dec = [&](const char* campo) { return Decimal::fromVariant(q->FieldByName(QString::fromLatin1(campo))->Value(), 2); };
    for (q->First(); !q->Eof(); q->Next()) {
        TnReciboDuplicata r;
        r.Escritorio = escritorio;
        r.Cliente = QStringLiteral("%1 - %2").arg(q->FieldByName(campos::CONTARECEBER::CODIGOCLIENTE)->AsString(),
                                                  q->FieldByName(campos::CLIENTE::RAZAOSOCIALCLIENTE)->AsString().trimmed());
        r.Documento = q->FieldByName(campos::CONTARECEBIDA::NUMERODCTOCR)->AsString().trimmed();
        r.Data = FormatarData(q->FieldByName(campos::CONTARECEBIDA::DATARCTOCR)->AsDate());
        // The amounts stay Decimal until the total is made, so the sum does not depend on
        // formatted text. A value of 100.00 with a fine of 2.00 and interest of 1.00 gives 103.00;
        // discount and fee are shown on the receipt but do not enter the total.
        const Decimal valor = dec("VALORRCTOCR"), multa = dec("MULTARCTOCR"), juro = dec("JURORCTOCR"),
                      desconto = dec("DESCONTORCTOCR"), tarifa = dec("VALORTARIFA");
        r.ValorRecebido = FormatarValor(valor);
        r.Multa = FormatarValor(multa);
        r.Juro = FormatarValor(juro);
        r.Desconto = FormatarValor(desconto);
        r.Tarifa = FormatarValor(tarifa);
        r.ValorDocumento = FormatarValor(dec("VALORCR"));
        // What the client paid: the value with its fine and interest.
        r.Total = FormatarValor(valor + multa + juro);
        r.Observacao = q->FieldByName(campos::CONTARECEBIDA::OBSERVRCTO)->AsString().trimmed();
        recibos.append(r);
    }
    return recibos;
}
