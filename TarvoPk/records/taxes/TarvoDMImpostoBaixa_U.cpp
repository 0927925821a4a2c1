/*
 * Registers payments of tax entries and keeps each entry's status in step with what was paid. On a
 * new payment, leaving the key field proposes the due date and the amount still open. When a
 * record is written, RecalcularStatus sums the entry's payments and updates IMPOSTOCONTROLE
 * directly; after the save, InserirValores reads the entry again for the information panel. That
 * panel is filled only once DepoisConfigurar has created its controls and set FPainelCriado.
 */
#include "TarvoDMImpostoBaixa_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"
#include "campos/IMPOSTOBAIXA.h"
#include "campos/IMPOSTOCONTROLE.h"

N_REGISTRAR_CLASSE(TTarvoDMImpostoBaixa);

namespace {
const QString kChave = QStringLiteral("CHAVECONTROLEIMPOSTO");
// Serves both tables, as payments and entries carry the key under the same column name.
TnCondicao condChave(int chave) { return TnCondicao(QStringLiteral("CHAVECONTROLEIMPOSTO = ?"), {chave}); }

// The controls of the information panel: caption and name.
const QList<QPair<QString, QString>> kPainel = {
    {QStringLiteral("Empresa"), QStringLiteral("edtEmpresa")},
    {QStringLiteral("Filial"), QStringLiteral("edtFilial")},
    {QStringLiteral("Imposto"), QStringLiteral("edtImposto")},
    {QStringLiteral("Variação"), QStringLiteral("edtVariacao")},
    {QStringLiteral("Data Inicial Apuração"), QStringLiteral("edtDataInicialApuracao")},
    {QStringLiteral("Data Final Apuração"), QStringLiteral("edtDataFinalApuracao")},
    {QStringLiteral("Data Vencimento"), QStringLiteral("edtDataVencimento")},
    {QStringLiteral("Valor Imposto"), QStringLiteral("edtValorImposto")},
    {QStringLiteral("Situação"), QStringLiteral("edtSituacao")},
};

// "0007 NAME": the code padded to 4 digits, a blank and the name; empty when
// no name is found.
QString codigoNome(const QVariant& codigo, const QString& tabela, const QString& campoNome, const TnCondicao& cond)
{
    // A null code returns before any query is made.
    if (codigo.isNull()) return QString();
    const QString nome = PegarValorCampo(tabela, campoNome, cond).toString();
    if (nome.isEmpty()) return QString();
    // The width is a minimum: 12345 keeps its five digits.
    return QStringLiteral("%1").arg(codigo.toInt(), 4, 10, QChar(u'0')) + QStringLiteral(" ") + nome;
}

// Takes a date or a text that begins with an ISO date: "2024-03-05T10:00:00" is cut to ten
// characters and gives "05/03/2024". Null or unreadable values give an empty text.
QString textoData(const QVariant& v)
{
    if (v.isNull()) return QString();
    QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}
}

void TTarvoDMImpostoBaixa::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    if (!form) return;
    // Wholly paid entries are not offered by the key's link editor.
    form->AcrescentarFiltroLookup(kChave, TnCondicao(QStringLiteral("STATUSIMPOSTO <> 3")));
    FPainelStatusUsuario = form->AdicionarPainelStatus(300);
    if (!GetImportacao() && PodeConfigurarVisual())
        form->SetTextoPainelStatus(FPainelStatusUsuario, FormatarNomeDataCadastro(QStringLiteral("CODIGOUSUARIO"), QStringLiteral("DATAHORALCTO")));
    for (const auto& c : kPainel) {
        form->CriarControleExibicao(c.first, c.second);
        form->SetDicaControle(c.second, QStringLiteral("Informações sobre o imposto que está sendo baixado"));
    }
    // Must be set before the call below, which does nothing while the flag is false.
    FPainelCriado = true;
    InserirValores();
    form->AdicionarPainelStatus(0);
}

// Import, a form not ready for visual changes or no form at all ends the work after the base's
// part. Otherwise the user and date text is renewed, and the panel is filled again only for the
// key field or a null sender.
void TTarvoDMImpostoBaixa::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    if (GetImportacao() || !PodeConfigurarVisual() || !Form()) return;
    // The status panel's index is tested because it is valid only after DepoisConfigurar has
    // stored it.
    if (FPainelStatusUsuario >= 0)
        Form()->SetTextoPainelStatus(FPainelStatusUsuario, FormatarNomeDataCadastro(QStringLiteral("CODIGOUSUARIO"), QStringLiteral("DATAHORALCTO")));
    if (!sender || sender->FieldName().compare(kChave, Qt::CaseInsensitive) == 0) InserirValores();
}

void TTarvoDMImpostoBaixa::InserirValores()
{
    TnFormRegistro* form = Form();
    if (!form || !FPainelCriado || !nClientDataSet->Active()) return;
    const int chave = Campo(kChave)->AsInteger();
    // The order of the names fixes the positions read below: v(0) is the company and v(8) the
    // status.
    const QVariantList e = PegarValorCampo(campos::IMPOSTOCONTROLE::Tabela,
        QStringLiteral("CODIGOEMPRESA;CODIGOESTAB;CODIGOIMPOSTO;VARIACAOIMPOSTO;DATAINICIALAPURACAO;DATAFINALAPURACAO;"
                       "DATAVCTOIMPOSTO;VALORIMPOSTO;STATUSIMPOSTO"), condChave(chave)).toList();
    // Positions beyond the result give null, so an entry that is not found blanks the texts
    // instead of reading past the list.
    auto v = [&](int i) { return i < e.size() ? e[i] : QVariant(); };
    form->SetTextoControle(QStringLiteral("edtEmpresa"),
        codigoNome(v(0), QStringLiteral("EMPRESA"), QStringLiteral("NOMEEMPRESA"), TnCondicao(QStringLiteral("CODIGOEMPRESA = ?"), {v(0)})));
    // An establishment is looked up with its company, since its code alone does not identify it
    // here.
    form->SetTextoControle(QStringLiteral("edtFilial"),
        codigoNome(v(1), QStringLiteral("ESTAB"), QStringLiteral("NOMEESTAB"),
                   TnCondicao(QStringLiteral("CODIGOEMPRESA = ? and CODIGOESTAB = ?"), {v(0), v(1)})));
    form->SetTextoControle(QStringLiteral("edtImposto"),
        codigoNome(v(2), QStringLiteral("IMPOSTO"), QStringLiteral("DESCRIMPOSTO"), TnCondicao(QStringLiteral("CODIGOIMPOSTO = ?"), {v(2)})));
    form->SetTextoControle(QStringLiteral("edtVariacao"), v(3).isNull() ? QString() : QString::number(v(3).toInt()));
    form->SetTextoControle(QStringLiteral("edtDataInicialApuracao"), textoData(v(4)));
    form->SetTextoControle(QStringLiteral("edtDataFinalApuracao"), textoData(v(5)));
    form->SetTextoControle(QStringLiteral("edtDataVencimento"), textoData(v(6)));
    const Decimal valor = Decimal::fromVariant(v(7), 2).round(2);
    // A zero amount is shown as an empty text, not as 0.00.
    form->SetTextoControle(QStringLiteral("edtValorImposto"), valor.isZero() ? QString() : FormatarValor(valor, QStringLiteral("##,###,##0.00")));
    // The empty first item lets the status serve directly as the index: 2 gives "Parcial". The
    // range check below blanks other values.
    static const QString situacoes[] = {QString(), QStringLiteral("Aberto"), QStringLiteral("Parcial"), QStringLiteral("Total")};
    const int status = v(8).toInt();
    form->SetTextoControle(QStringLiteral("edtSituacao"), status >= 1 && status <= 3 ? situacoes[status] : QString());
}

// Adds up the payments stored in the table, so one still being typed is not counted.
Decimal TTarvoDMImpostoBaixa::ValorPago(int chave)
{
    return Decimal::fromVariant(PegarValorCampo(campos::IMPOSTOBAIXA::Tabela, QStringLiteral("SUM(VALORPGTOIMPOSTO)"),
                                                condChave(chave)), 2).round(2);
}

void TTarvoDMImpostoBaixa::SairCampo(TnField& campo)
{
    TnDMClientDataSet::SairCampo(campo);
    if (campo.FieldName().compare(kChave, Qt::CaseInsensitive) != 0) return;
    // An empty key is refused in every state, before the insert test below.
    if (campo.IsNull() || campo.AsString().trimmed().isEmpty()) throw EnField(kChave, TarvoSChaveImpostoVazia);
    // Only a new payment gets proposed values; in an existing one the date and amount stay as they
    // are.
    if (nClientDataSet->State() != TnDataSetState::Insert) return;
    const int chave = campo.AsInteger();
    const QVariantList entrada = PegarValorCampo(campos::IMPOSTOCONTROLE::Tabela, QStringLiteral("VALORIMPOSTO;DATAVCTOIMPOSTO"),
                                                 condChave(chave)).toList();
    const Decimal valor = entrada.size() == 2 ? Decimal::fromVariant(entrada[0], 2).round(2) : Decimal();
    const Decimal pago = ValorPago(chave);
    // Past this check the open amount is above zero: an entry of 100.00 with 40.00 paid proposes
    // 60.00, and one with 100.00 paid is refused.
    if (pago >= valor) throw EnField(kChave, TarvoSImpostoJaPago);
    // An entry without a due date leaves the payment date untouched.
    if (entrada.size() == 2 && !entrada[1].isNull()) Campo(campos::IMPOSTOBAIXA::DATAPGTOIMPOSTO)->SetValue(entrada[1]);
    Campo(campos::IMPOSTOBAIXA::VALORPGTOIMPOSTO)->SetAsDecimal(valor - pago);
    InserirValores();
}

void TTarvoDMImpostoBaixa::RecalcularStatus(int chave)
{
    // Two desktops paying the same entry compute its status one after the
    // other, the second seeing the first one's payment.
    nDMSQLDataSet().BloquearRegistro(QStringLiteral("IMPOSTOCONTROLE"), condChave(chave));
    // Must follow the lock: a sum read earlier could miss a payment saved by the other desktop.
    const Decimal pago = ValorPago(chave);
    // For an entry of 100.00, nothing paid gives 1, 40.00 gives 2, and 100.00 or more gives 3. A
    // sum that is not positive stays at 1 without reading the entry's amount.
    int status = 1;
    if (pago.sign() > 0) {
        const Decimal valor = Decimal::fromVariant(
            PegarValorCampo(campos::IMPOSTOCONTROLE::Tabela, campos::IMPOSTOCONTROLE::VALORIMPOSTO, condChave(chave)), 2).round(2);
        status = pago >= valor ? 3 : 2;
    }
    nDMSQLDataSet().ExecutarSQLDireto(
        QStringLiteral("update IMPOSTOCONTROLE set STATUSIMPOSTO = ? where CHAVECONTROLEIMPOSTO = ?"), {status, chave});
}

// The kind is not examined, so a deleted payment also recomputes the status and can take an entry
// from 3 back to 2 or 1.
void TTarvoDMImpostoBaixa::nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind)
{
    TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(p, delta, kind);
    RecalcularStatus(delta.Value(kChave).toInt());
}

void TTarvoDMImpostoBaixa::nClientDataSetAfterApplyUpdates(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterApplyUpdates(ds);
    // The panel shows the entry as the save left it (its status above all).
    InserirValores();
}
