/*
 * Turns the report's parameters into a list of payment receipts, with dates and amounts already
 * formatted as text for drawing. The office is required; with it goes either a settlement code or
 * the full key of one payment. The parameters choose the filter, the query reads the payments with
 * their payable's header, and each row becomes one receipt.
 */
#include "TarvoRRReciboTransacaoPagamento_U.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "campos/DOVRACONTAPAGARBAIXA.h"
#include "campos/DOVRACONTAPAGARCAB.h"
#include "campos/ESCRITORIO.h"
#include "campos/PESSOAFINANCEIRO.h"

QList<TnReciboPagamento> TTarvoRRReciboTransacaoPagamento::MontarRecibos()
{
    // A blank parameter gives an invalid QVariant, which the tests below read as not supplied; a
    // "0" is a valid value and does filter.
    auto inteiro = [&](const char* nome) -> QVariant {
        const QString t = Param(QString::fromLatin1(nome)).GetAsString().trimmed();
        return t.isEmpty() ? QVariant() : QVariant(VarToIntDef(t, 0));
    };
    QList<TnReciboPagamento> recibos;
    const QVariant escrit = inteiro("pCodigoEscrit"), acerto = inteiro("pCodigoAcerto"), cab = inteiro("pCodigoPagarCab"),
                   pagar = inteiro("pCodigoPagar"), baixa = inteiro("pCodigoPagBaixa");
    if (!escrit.isValid()) return recibos;
    QString sql = QStringLiteral(
        "select E.NOMEESCRIT, P.NOME, C.CODIGOPESSOAFIN, C.NUMERONF, B.CODIGOPAGARCAB, B.CODIGOPAGAR, "
        "B.DATALANCAMENTOBAIXA, B.VALORBAIXA, B.VALORMULTABAIXA, B.VALORJUROBAIXA, B.VALORDESCBAIXA, B.HISTORICOBAIXA "
        "from DOVRACONTAPAGARBAIXA B "
        "join DOVRACONTAPAGARCAB C on C.CODIGOESCRIT = B.CODIGOESCRIT and C.CODIGOPAGARCAB = B.CODIGOPAGARCAB "
        "left join PESSOAFINANCEIRO P on P.CODIGOPESSOAFIN = C.CODIGOPESSOAFIN "
        "left join ESCRITORIO E on E.CODIGOESCRIT = B.CODIGOESCRIT "
        "where B.CODIGOESCRIT = ?");
    QVariantList valores{escrit};
    // The settlement wins when both selections are present; the payment's key is then ignored.
    if (acerto.isValid()) {
        sql += QStringLiteral(" and B.CODIGOACERTO = ?");
        valores << acerto;
    } else if (cab.isValid() && pagar.isValid() && baixa.isValid()) {
        sql += QStringLiteral(" and B.CODIGOPAGARCAB = ? and B.CODIGOPAGAR = ? and B.CODIGOPAGBAIXA = ?");
        valores << cab << pagar << baixa;
    } else {
        // Without a settlement or a complete payment key the list stays empty; running the query
        // here would bring every payment of the office.
        return recibos;
    }
    sql += QStringLiteral(" order by B.CODIGOPAGARCAB, B.CODIGOPAGAR, B.CODIGOPAGBAIXA");
    TnClientDataSet* q = nDMSQLDataSet().ExecutarSQL(sql, valores);
    // Reads an amount of the current row with two decimals, so the total is computed on the same
    // scale as the parts printed.
    auto dec = [&](const char* campo) { return Decimal::fromVariant(q->FieldByName(QString::fromLatin1(campo))->Value(), 2); };
    for (q->First(); !q->Eof(); q->Next()) {
        TnReciboPagamento r;
        r.Escritorio = q->FieldByName(campos::ESCRITORIO::NOMEESCRIT)->AsString().trimmed();
        // The person comes by a left join: without a matching row the receipt is still made, with
        // the code and an empty name.
        r.Favorecido = QStringLiteral("%1 - %2").arg(q->FieldByName(campos::DOVRACONTAPAGARCAB::CODIGOPESSOAFIN)->AsString(),
                                                     q->FieldByName(campos::PESSOAFINANCEIRO::NOME)->AsString().trimmed());
        const QString nf = q->FieldByName(campos::DOVRACONTAPAGARCAB::NUMERONF)->AsString().trimmed();
        r.Documento = QStringLiteral("%1/%2").arg(q->FieldByName(campos::DOVRACONTAPAGARBAIXA::CODIGOPAGARCAB)->AsString(),
                                                  q->FieldByName(campos::DOVRACONTAPAGARBAIXA::CODIGOPAGAR)->AsString());
        // Header 12, instalment 3 and invoice 456 give "12/3 (NF 456)"; without an invoice,
        // "12/3".
        if (!nf.isEmpty()) r.Documento += QStringLiteral(" (NF %1)").arg(nf);
        r.Data = FormatarData(q->FieldByName(campos::DOVRACONTAPAGARBAIXA::DATALANCAMENTOBAIXA)->AsDate());
        // A value of 100.00, fine of 2.00, interest of 1.50 and discount of 3.50 give a total of
        // 100.00.
        const Decimal valor = dec("VALORBAIXA"), multa = dec("VALORMULTABAIXA"), juro = dec("VALORJUROBAIXA"),
                      desconto = dec("VALORDESCBAIXA");
        r.Valor = FormatarValor(valor);
        r.Multa = FormatarValor(multa);
        r.Juro = FormatarValor(juro);
        r.Desconto = FormatarValor(desconto);
        // What was paid: the value with its fine and interest, less the discount.
        r.Total = FormatarValor(valor + multa + juro - desconto);
        r.Historico = q->FieldByName(campos::DOVRACONTAPAGARBAIXA::HISTORICOBAIXA)->AsString().trimmed();
        recibos.append(r);
    }
    // The dataset is released only after the loop, because dec reads through it; the receipts keep
    // their own text.
    nDMSQLDataSet().DestruirSQL(q);
    return recibos;
}
