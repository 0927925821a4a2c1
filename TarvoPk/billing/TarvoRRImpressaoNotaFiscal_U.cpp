/*
 * Turns the invoices chosen by the parameters into page records ready for drawing. PrepararDaNota
 * narrows the parameters to the invoice on a form; MontarPaginas runs the process, finds its
 * datasets by name and joins them in memory, one page per row of cdsServico. Items are matched by
 * series and number, and taxes due by company. The previous balance comes from a second instance
 * of the same process, so that the datasets being read stay as they are. Amounts leave here as
 * display text, except the previous balance, which stays a Decimal until it is drawn.
 */
#include "TarvoRRImpressaoNotaFiscal_U.h"
#include "TarvoDPDadosImpNotaFiscal_U.h"
#include "registration/nDMClientDataSet.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "campos/SERVICONOTA.h"
#include "campos/SERVICONOTAITEM.h"
#include <QHash>

namespace {

// A missing field and a null one both give an empty text, so optional columns need no test by the
// caller. The value is the field's display text, with its formatting applied, and not the raw
// value AsString is used for elsewhere here.
QString txt(TnClientDataSet& ds, const char* campo)
{
    TnField* f = ds.FindField(QString::fromLatin1(campo));
    return f && !f->IsNull() ? f->DisplayText().trimmed() : QString();
}

// Blank parts are dropped together with their separator: "Rua A", "" and "10" joined by a space
// give "Rua A 10". When all parts are blank the result is empty.
QString juntar(const QStringList& partes, const QString& sep)
{
    QStringList l;
    for (const QString& p : partes)
        if (!p.trimmed().isEmpty()) l << p.trimmed();
    return l.join(sep);
}

} // namespace

TTarvoRRImpressaoNotaFiscal::TTarvoRRImpressaoNotaFiscal() { ProcessoClasse = NomeProcesso(); }

// The same number goes into both ends of the range, so one invoice is selected. The module and its
// dataset must exist, as both are used without a test.
void TTarvoRRImpressaoNotaFiscal::PrepararDaNota(TnDMClientDataSet* dm)
{
    TnClientDataSet& ds = *dm->nClientDataSet;
    SetParam(QStringLiteral("pCodigoEscrit"), ds.FieldByName(campos::SERVICONOTA::CODIGOESCRIT)->AsString());
    SetParam(QStringLiteral("pSerie"), ds.FieldByName(campos::SERVICONOTA::SERIENS)->AsString());
    const QString numero = ds.FieldByName(campos::SERVICONOTA::NUMERONS)->AsString();
    SetParam(QStringLiteral("pNotaInicial"), numero);
    SetParam(QStringLiteral("pNotaFinal"), numero);
    // These two get a value only when they are null, so a choice made before this call is kept.
    if (Param(QStringLiteral("pListarImpostos")).IsNull()) SetParam(QStringLiteral("pListarImpostos"), QStringLiteral("2"));
    if (Param(QStringLiteral("pExibirCancelada")).IsNull()) SetParam(QStringLiteral("pExibirCancelada"), QStringLiteral("2"));
}

// Only cdsServico is required: without it the list is empty, which GerarPdf and Imprimir take as
// nothing to print. If another dataset is missing or closed, its part of the page is left out.
QList<TnPaginaNotaFiscal> TTarvoRRImpressaoNotaFiscal::MontarPaginas()
{
    SetParam(QStringLiteral("pReferReport"), Handle());
    ExecutarProcesso();
    QList<TnPaginaNotaFiscal> paginas;
    TnClientDataSet* escrit = DataSetProcesso(QStringLiteral("sdsDadosEscrit"));
    TnClientDataSet* notas = DataSetProcesso(QStringLiteral("cdsServico"));
    TnClientDataSet* itens = DataSetProcesso(QStringLiteral("cdsItemsNota"));
    TnClientDataSet* impostos = DataSetProcesso(QStringLiteral("cdsImposto"));
    if (!notas || !notas->Active()) return paginas;

    QStringList linhasEscrit;
    // The heading is the same for every page, so it is built once, from the first row. The name
    // has to come first because paginaNota draws the first line in bold. In the address, the inner
    // join puts spaces between the street parts and the outer one puts commas before district and
    // postal code, as in "Rua A 10, Centro, 01000-000".
    if (escrit && escrit->Active() && !escrit->IsEmpty()) {
        escrit->First();
        linhasEscrit << txt(*escrit, "NOMEESTAB")
                     << juntar({juntar({txt(*escrit, "DESCRTIPOLOGRAD"), txt(*escrit, "ENDERECOESTAB"), txt(*escrit, "NUMENDERESTAB"),
                                        txt(*escrit, "COMPLENDERESTAB")},
                                       QStringLiteral(" ")),
                                txt(*escrit, "BAIRROENDERESTAB"), txt(*escrit, "CEPENDERESTAB")},
                               QStringLiteral(", "))
                     << juntar({txt(*escrit, "NOMEMUNIC"), txt(*escrit, "SIGLAESTADO")}, QStringLiteral("/"))
                     << juntar({QStringLiteral("CNPJ ") + txt(*escrit, "INSCRFEDERAL"),
                                QStringLiteral("Inscrição Municipal ") + txt(*escrit, "INSCRMUNIC")},
                               QStringLiteral(" - "));
    }

    // The previous balance of a client at an issue date, by the process in
    // its balance mode (one instance for the printout).
    TnDMGuard saldoGuarda(CriarDMNovo(NomeProcesso()));
    // A null result is allowed: saldoAnterior then leaves the balance at its default value.
    auto* saldoDM = dynamic_cast<TnDMPowerParam*>(saldoGuarda.get());
    QHash<QString, Decimal> saldos;
    // Results are kept by client and date, because each new pair costs a run of the process. Two
    // invoices of client 15 issued on 1 March 2024 share the key "15|2024-03-01", so the second
    // takes the stored value.
    auto saldoAnterior = [&](const QString& cliente, const QDate& data) {
        const QString chave = cliente + u'|' + data.toString(Qt::ISODate);
        const auto it = saldos.constFind(chave);
        if (it != saldos.cend()) return *it;
        Decimal s;
        if (saldoDM) {
            saldoDM->Param(QStringLiteral("pCodigoEscrit")).SetValue(Param(QStringLiteral("pCodigoEscrit")).Value());
            saldoDM->Param(QStringLiteral("pDemonsSaldoAnt")).SetValue(QStringLiteral("1"));
            saldoDM->Param(QStringLiteral("pDemonsSaldoAntInterno")).SetValue(QStringLiteral("1"));
            saldoDM->Param(QStringLiteral("pListarImpostos")).SetValue(QStringLiteral("3"));
            saldoDM->Param(QStringLiteral("pCodigoClienteSaldoAnt")).SetValue(cliente);
            saldoDM->Param(QStringLiteral("pDataSaldoAnt")).SetValue(data);
            saldoDM->ExecutarProcesso();
            if (TnClientDataSet* ds = saldoDM->FindDataSet(QStringLiteral("cdsSaldoAnterior")); ds && !ds->IsEmpty()) {
                ds->First();
                s = ds->FieldByName(campos::TarvoDPDadosImpNotaFiscal::SaldoAnterior)->AsDecimal();
            }
        }
        // The balance is stored even when the process gave no row, so an empty answer is not asked
        // for again.
        saldos.insert(chave, s);
        return s;
    };

    // Each pair is the printed label and the field of cdsServico it is read from. The order here
    // is the order on the page.
    static const char* const kImpostos[][2] = {{"IRRF", "VALORIRRF"}, {"CSLL", "VALORCSLL"}, {"PIS", "VALORPIS"},
                                               {"COFINS", "VALORCOFINS"}, {"ISS", "VALORISS"}, {"INSS", "VALORINSS"},
                                               {"ISS Retido", "VALORISSRETIDO"}};
    for (notas->First(); !notas->Eof(); notas->Next()) {
        TnPaginaNotaFiscal p;
        p.Serie = txt(*notas, "SERIENS");
        p.Numero = notas->FieldByName(campos::SERVICONOTA::NUMERONS)->AsString();
        p.Emissao = txt(*notas, "DATAEMISSAONS");
        p.Vencimento = txt(*notas, "DATAVCTOCR");
        p.Nfse = txt(*notas, "NFSENUMERO");
        p.Escritorio = linhasEscrit;
        p.Cliente << txt(*notas, "RAZAOSOCIALCLIENTE") << txt(*notas, "INSCRFEDERAL")
                  << juntar({juntar({txt(*notas, "LOGRADCLIENTE"), txt(*notas, "ENDERECOCLIENTE"), txt(*notas, "NUMENDERCLIENTE"),
                                     txt(*notas, "COMPLENDERCLIENTE")},
                                    QStringLiteral(" ")),
                             txt(*notas, "BAIRROENDERCLIENTE"), txt(*notas, "CEPENDERCLIENTE")},
                            QStringLiteral(", "))
                  << juntar({txt(*notas, "NOMEMUNIC"), txt(*notas, "SIGLAESTADO")}, QStringLiteral("/"));
        if (itens && itens->Active()) {
            for (itens->First(); !itens->Eof(); itens->Next()) {
                // Both sides must be read in the same way: the series by display text, the number
                // by AsString, just as p.Serie and p.Numero were filled. If only one side changed,
                // items could stop matching. The items are scanned from the start for each
                // invoice, which keeps their order in the dataset.
                if (txt(*itens, "SERIENS") != p.Serie || itens->FieldByName(campos::SERVICONOTAITEM::NUMERONS)->AsString() != p.Numero)
                    continue;
                p.Itens.append({txt(*itens, "DESCRSERVICOESCRIT"), txt(*itens, "QTDADESERVNOTAITEM"),
                                txt(*itens, "VALORUNITSERVNOTAITEM"), txt(*itens, "VALORTOTALSERVNOTAITEM")});
            }
        }
        for (const auto& imp : kImpostos) {
            TnField* f = notas->FindField(QString::fromLatin1(imp[1]));
            // Null and zero taxes get no line, so an invoice with only ISS shows one tax.
            if (f && !f->IsNull() && !f->AsDecimal().isZero())
                p.Impostos.append({QString::fromLatin1(imp[0]), FormatarValor(f->AsDecimal())});
        }
        p.ValorBruto = FormatarValor(notas->FieldByName(campos::SERVICONOTA::VALORBRUTO)->AsDecimal());
        p.ValorLiquido = FormatarValor(notas->FieldByName(campos::SERVICONOTA::VALORLIQUIDO)->AsDecimal());
        // The issue date is taken from the field as a date and not from p.Emissao, which is
        // already display text.
        p.SaldoAnterior = saldoAnterior(notas->FieldByName(campos::SERVICONOTA::CODIGOCLIENTE)->AsString(),
                                        notas->FieldByName(campos::SERVICONOTA::DATAEMISSAONS)->AsDate());
        const QString empresa = txt(*notas, "CODIGOEMPRESA");
        // The company must not be empty: txt gives an empty text for a null, so an invoice without
        // a company would otherwise pick up the tax rows that have none.
        if (impostos && impostos->Active() && !empresa.isEmpty()) {
            for (impostos->First(); !impostos->Eof(); impostos->Next()) {
                if (txt(*impostos, "CODIGOEMPRESA") != empresa) continue;
                // The four texts are in the order of the columns paginaNota draws them in:
                // description, period, due date and value.
                p.ImpostosDevidos.append({txt(*impostos, "DESCRIMPOSTO"),
                                          txt(*impostos, "DATAINICIALAPURACAO") + QStringLiteral(" a ") +
                                              txt(*impostos, "DATAFINALAPURACAO"),
                                          txt(*impostos, "DATAVCTOIMPOSTO"),
                                          FormatarValor(impostos->FieldByName(campos::TarvoDPDadosImpNotaFiscal::ValorImposto)->AsDecimal())});
            }
        }
        paginas.append(p);
    }
    return paginas;
}
