/*
 * Shows the settlements of a payable and turns an insertion on the grid into the opening of a
 * payment transaction. The insert event calls PagarParcela, which checks the stored header, lets
 * ParcelaAPagar choose an open instalment and hands it to the work area; the event then aborts, so
 * no row is made here. The receipt button goes the other way: it takes the key of the current row
 * and passes it to the report.
 */
#include "nDovraDMDOVRACONTAPAGARBAIXA_U.h"
#include "TarvoRRReciboTransacaoPagamento_U.h"
#include "core/nDialogos.h"
#include "core/nRegistro.h"
#include "registration/nFormInterface.h"
#include "transacoes/FuncoesTransacao.h"
#include "nDovraDPAreaTrabalho_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "campos/DOVRACONTAPAGARBAIXA.h"
#include "campos/DOVRACONTAPAGARCAB.h"
#include <QSqlQuery>

N_REGISTRAR_CLASSE(TnDovraDMDOVRACONTAPAGARBAIXA);

QString TnDovraDMDOVRACONTAPAGARBAIXA::PegarVerificaSelecao()
{
    return QStringLiteral("CODIGOESCRIT");
}

QList<QPair<QString, QString>> TnDovraDMDOVRACONTAPAGARBAIXA::ParametrosRecibo() const
{
    // The dataset is tested first, so the field is read only when there is a current row; the
    // empty list tells the button to do nothing.
    if (!nClientDataSet->Active() || nClientDataSet->IsEmpty() || Campo(campos::DOVRACONTAPAGARBAIXA::CODIGOESCRIT)->IsNull()) return {};
    // The settlement code goes empty on purpose: the report prefers it to the payment's key, and
    // filling it would print all the payments of that settlement.
    return {{QStringLiteral("pCodigoEscrit"), Campo(campos::DOVRACONTAPAGARBAIXA::CODIGOESCRIT)->AsString()},
            {QStringLiteral("pCodigoAcerto"), QString()},
            {QStringLiteral("pCodigoPagarCab"), Campo(campos::DOVRACONTAPAGARBAIXA::CODIGOPAGARCAB)->AsString()},
            {QStringLiteral("pCodigoPagar"), Campo(campos::DOVRACONTAPAGARBAIXA::CODIGOPAGAR)->AsString()},
            {QStringLiteral("pCodigoPagBaixa"), Campo(campos::DOVRACONTAPAGARBAIXA::CODIGOPAGBAIXA)->AsString()}};
}

void TnDovraDMDOVRACONTAPAGARBAIXA::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    if (!form) return;
    // Written by the transactions only: "Inserir" opens the payment.
    form->ConfigurarActionForm(nActFExcluir, false);
    form->ConfigurarActionForm(nActFConsultar, false);
    // The receipt button exists only in product 0; the actions above are turned off in all of
    // them.
    if (PegarProduto() != 0) return;
    form->CriarToolButton(QStringLiteral("Imprimir Recibo Pagamento"), QStringLiteral("Imprimir Recibo Pagamento"), 43,
                          QStringLiteral("Shift+Ctrl+I"), [this] {
                              // The parameters are collected at the click, so the receipt is of
                              // the row current then.
                              const auto parametros = ParametrosRecibo();
                              if (parametros.isEmpty()) return;
                              TTarvoRRReciboTransacaoPagamento relatorio;
                              for (const auto& [nome, valor] : parametros) relatorio.SetParam(nome, valor);
                              relatorio.Imprimir(nullptr);
                          });
}

void TnDovraDMDOVRACONTAPAGARBAIXA::nClientDataSetBeforeInsert(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeInsert(ds);
    // Without a form the insertion goes on as usual; only one made on screen is diverted.
    if (!Form()) return;
    PagarParcela();
    // Reached when the payment was opened: the abort cancels the new row. An error raised by
    // PagarParcela stops the insertion as well.
    throw EAbort();
}

QString TnDovraDMDOVRACONTAPAGARBAIXA::ParcelaAPagar(int escrit, int cabecalho, int preferida)
{
    // The order puts the earliest due date first, then the instalment number and the code, so the
    // first row is the default choice.
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CODIGOPAGAR from DOVRACONTAPAGAR where CODIGOESCRIT = ? and CODIGOPAGARCAB = ? and SALDOPAG > 0 "
                       "and SITUACAOPAG <> 3 order by DATAVENCIMENTOPAG, PARCELAPAG, CODIGOPAGAR"),
        {escrit, cabecalho});
    int escolhida = 0;
    while (q.next()) {
        const int codigo = q.value(0).toInt();
        // Takes the first row, then replaces it if the preferred one appears. With rows 7, 4, 9
        // and preferida 9 the result is 9; with 0, or an instalment no longer open, it stays 7.
        if (escolhida == 0 || codigo == preferida) escolhida = codigo;
    }
    if (escolhida == 0) return {};
    return QStringLiteral("%1|%2|%3|").arg(escrit).arg(cabecalho).arg(escolhida);
}

void TnDovraDMDOVRACONTAPAGARBAIXA::PagarParcela()
{
    // The header must be in browse state: one being inserted or edited could differ from what the
    // payment would read.
    TnClientDataSet* cab = nClientDataSet->MasterSource();
    if (!cab || !cab->Active() || cab->IsEmpty() || cab->State() != TnDataSetState::Browse)
        throw EnException(MsgGravarAntes());
    const int escrit = cab->FieldByName(campos::DOVRACONTAPAGARBAIXA::CODIGOESCRIT)->AsInteger();
    const int cabecalho = cab->FieldByName(campos::DOVRACONTAPAGARBAIXA::CODIGOPAGARCAB)->AsInteger();
    // Browse state alone does not prove that the header is in the database, so its row is looked
    // up there too.
    if (!PegarTemRegistro(QStringLiteral("DOVRACONTAPAGARCAB"),
                          TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOPAGARCAB = ?"), {escrit, cabecalho})))
        throw EnException(MsgGravarAntes());
    // The instalment the user stands on in the instalments grid.
    int preferida = 0;
    // The other grid's row counts only if that grid follows this same header; otherwise its code
    // would belong to another payable.
    if (auto* parcelas = dynamic_cast<TnDMClientDataSet*>(PegarDM(QStringLiteral("TnDovraDMDOVRACONTAPAGAR"), QStringLiteral("Pag")));
        parcelas && parcelas->nClientDataSet->Active() && !parcelas->nClientDataSet->IsEmpty()
        && parcelas->nClientDataSet->MasterSource() == cab)
        preferida = parcelas->nClientDataSet->FieldByName(campos::DOVRACONTAPAGARBAIXA::CODIGOPAGAR)->AsInteger();
    const QString lista = ParcelaAPagar(escrit, cabecalho, preferida);
    if (lista.isEmpty()) throw EnException(MsgSemParcelaAberta());
    // Checked before the work area is shown, so a missing configuration raises its error without
    // opening a window.
    TnDovraDPAreaTrabalho::ValidarConfiguracao(escrit);
    TnField* pessoa = cab->FindField(campos::DOVRACONTAPAGARCAB::CODIGOPESSOAFIN);
    TnDovraDPAreaTrabalho::Mostrar().AbrirBaixaTitulos(escrit, 2, Date(), pessoa ? pessoa->AsInteger() : 0, lista);
}
