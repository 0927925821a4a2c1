/*
 * Connects the old cash and payables registrations to the database and to the hosted cash items.
 * Each registration checks that the old tables exist before it opens. A cash entry creates its
 * items once its form is configured, then sends them its key, value and allocated total again
 * after each scroll and post. Saving a payment takes another path: the status of its payable is
 * worked out anew from the stored payments.
 */
#include "caixa/TarvoDMCaixa_U.h"
#include "caixa/TarvoCaixaAntigo.h"
#include "caixa/TarvoItensCaixa.h"
#include "core/Decimal.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "data/nClientDataSet.h"
#include "data/nDataSetProvider.h"
#include "core/nTexto.h"
#include "campos/CAIXA.h"
#include "campos/CONTAPAGAR.h"
#include <QDateTime>
#include <QSqlQuery>

N_REGISTRAR_CLASSE(TTarvoDMCaixa);
N_REGISTRAR_CLASSE(TTarvoDMContaPagar);
N_REGISTRAR_CLASSE(TTarvoDMContaPaga);

void TTarvoDMCaixa::nClientDataSetBeforeOpen(TnClientDataSet& ds)
{
    // Checked before the base class goes on, so the user gets the explanation about the conversion
    // instead of a database error on a missing table.
    VerificarCaixaAntigo();
    TnDMClientDataSet::nClientDataSetBeforeOpen(ds);
}

void TTarvoDMCaixa::ConfigurarAutoValor(TnField* sender)
{
    TnDMClientDataSet::ConfigurarAutoValor(sender);
    // The defaults below belong to the call made without a field; they fill only fields that are
    // still null, so a value already present is kept.
    if (sender) return;
    if (TnField* f = Campo(campos::CAIXA::CODIGOUSUARIO); f && f->IsNull())
        f->SetValue(nDMConexao().CodigoUsuario());
    if (TnField* f = Campo(campos::CAIXA::DATAHORALCTO); f && f->IsNull()) f->SetValue(Now());
}

// Defined out of line, which gives the interface's virtual functions a home in this library while
// the items implement them in a plug-in.
ITarvoItensCaixa::~ITarvoItensCaixa() = default;

void TTarvoDMCaixa::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    // Without a form or without the items' class registered, m_itens stays null and the entry
    // works with no detail.
    if (!form || !nClasseRegistrada(ClasseItens())) return;
    m_itens = form->CriarDetalhe(ClasseItens(), QStringLiteral("CODIGOESCRIT;SEQLCTO"), QString());
    // Scrolls that came before the items existed told them nothing, so they are informed of the
    // current entry now.
    InformarItens();
}

QString TTarvoDMCaixa::TituloLista(int tipoConta)
{
    return tipoConta == 1 ? QStringLiteral("Recebimentos") : tipoConta == 2 ? QStringLiteral("Pagamentos") : QString();
}

void TTarvoDMCaixa::InformarItens()
{
    // The cast gives null both when there are no items and when their class does not implement the
    // interface; either way there is nobody to inform.
    auto* itens = dynamic_cast<ITarvoItensCaixa*>(m_itens);
    if (!itens || !Form() || !nClientDataSet->Active()) return;
    // A row being inserted counts as an entry even if the dataset is otherwise empty. With no
    // entry at all, the items receive -1 as codes and 0 as type, and the entry's fields are not
    // read.
    const bool vazio = nClientDataSet->IsEmpty() && nClientDataSet->State() != TnDataSetState::Insert;
    const int escrit = vazio ? -1 : Campo(campos::CAIXA::CODIGOESCRIT)->AsInteger();
    const int seq = vazio ? -1 : Campo(campos::CAIXA::SEQLCTO)->AsInteger();
    const int tipo = vazio ? 0 : Campo(campos::CAIXA::DESPESARECEITA)->AsInteger();
    TnField* cliente = Campo(campos::CAIXA::CODIGOCLIENTE);
    // What the entry's receipts or payments already allocate.
    Decimal alocado;
    if (!vazio && (tipo == 1 || tipo == 2)) {
        // The key is padded with zeros to four and six digits: office 3 and entry 125 give
        // "CX0003000125". It must match the text stored in CHAVERELACCAIXA, or the sum finds
        // nothing.
        const QString chave = QStringLiteral("CX%1%2").arg(escrit, 4, 10, QLatin1Char('0')).arg(seq, 6, 10, QLatin1Char('0'));
        QSqlQuery q = nDMConexao().Executar(
            tipo == 1 ? QStringLiteral("select sum(VALORRCTOCR) from CONTARECEBIDA where CODIGOESCRIT = ? and CHAVERELACCAIXA = ?")
                      : QStringLiteral("select sum(VALORPGTOCP) from CONTAPAGA where CODIGOESCRIT = ? and CHAVERELACCAIXA = ?"),
            {escrit, chave});
        if (q.next()) alocado = Decimal::fromVariant(q.value(0), 2).round(2);
    }
    itens->DefinirTitulo(TituloLista(tipo), tipo, true);
    itens->AtualizarValores(alocado, vazio ? Decimal() : Campo(campos::CAIXA::VALORLCTO)->AsDecimal(), Decimal(), 2,
                            escrit, seq, vazio ? QDate() : Campo(campos::CAIXA::DATALCTO)->AsDate(), true);
    // A client of -1 stands for an entry without one. The search is asked for only when there is
    // an entry, and the last argument tells whether it is still being inserted.
    itens->BuscarContasClientes(escrit, vazio || cliente->IsNull() ? -1 : cliente->AsInteger(), tipo, !vazio,
                                nClientDataSet->State() == TnDataSetState::Insert);
}

void TTarvoDMCaixa::nClientDataSetAfterScroll(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterScroll(ds);
    InformarItens();
}

void TTarvoDMCaixa::nClientDataSetAfterPost(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterPost(ds);
    // Posting can change the value, type or client without moving the cursor, so the scroll event
    // alone would leave the items with old data.
    InformarItens();
}

void TTarvoDMContaPagar::nClientDataSetBeforeOpen(TnClientDataSet& ds)
{
    VerificarCaixaAntigo();
    TnDMClientDataSet::nClientDataSetBeforeOpen(ds);
}

void TTarvoDMContaPaga::nClientDataSetBeforeOpen(TnClientDataSet& ds)
{
    VerificarCaixaAntigo();
    TnDMClientDataSet::nClientDataSetBeforeOpen(ds);
}

void TTarvoDMContaPaga::nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                          TnUpdateKind kind)
{
    // The payment must already be written when the status is computed, because RecalcularStatus
    // sums the stored rows.
    TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(p, delta, kind);
    RecalcularStatus(delta.Value(QStringLiteral("CODIGOESCRIT")).toInt(),
                     delta.Value(QStringLiteral("CODIGOPESSOA")).toInt(),
                     delta.Value(QStringLiteral("NUMERODCTOCP")).toString());
}

void TTarvoDMContaPaga::RecalcularStatus(int escrit, int pessoa, const QString& numero)
{
    const TnCondicao cond(QStringLiteral("CODIGOESCRIT = ? and CODIGOPESSOA = ? and NUMERODCTOCP = ?"),
                          {escrit, pessoa, numero});
    // The payable is locked before its payments are summed: two desktops
    // paying it compute one after the other.
    nDMSQLDataSet().BloquearRegistro(QStringLiteral("CONTAPAGAR"), cond);
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select sum(VALORPGTOCP), sum(DESCONTOPGTOCP) from CONTAPAGA where CODIGOESCRIT = ? and "
                       "CODIGOPESSOA = ? and NUMERODCTOCP = ?"),
        cond.Valores);
    // Discounts count as paid: on a payable of 100.00, a payment of 90.00 with a discount of 10.00
    // gives status 3, 40.00 alone gives 2, and a sum of zero gives 1.
    Decimal pago;
    if (q.next()) pago = Decimal::fromVariant(q.value(0), 2).round(2) + Decimal::fromVariant(q.value(1), 2).round(2);
    // Releases the result set before further statements run on the same connection.
    q.finish();
    const QVariant valor = PegarValorCampo(campos::CONTAPAGAR::Tabela, campos::CONTAPAGAR::VALORCP, cond);
    // No payable, or one without a value, leaves nothing to compare with, so the status is not
    // touched.
    if (valor.isNull()) return;
    int status = 1;
    if (pago.sign() > 0) status = pago >= Decimal::fromVariant(valor, 2) ? 3 : 2;
    nDMSQLDataSet().UpDateValorCampo(campos::CONTAPAGAR::Tabela, campos::CONTAPAGAR::STATUSCP, status, cond);
}
