#include "nDovraDMDOVRACONTAPAGARBAIXA_U.h"
#include "TarvoRRReciboTransacaoPagamento_U.h"
#include "core/nDialogos.h"
#include "core/nRegistro.h"
#include "registration/nFormInterface.h"
#include "transacoes/FuncoesTransacao.h"
#include "campos/DOVRACONTAPAGARBAIXA.h"

N_REGISTRAR_CLASSE(TnDovraDMDOVRACONTAPAGARBAIXA);

QString TnDovraDMDOVRACONTAPAGARBAIXA::PegarVerificaSelecao()
{
    return QStringLiteral("CODIGOESCRIT");
}

QList<QPair<QString, QString>> TnDovraDMDOVRACONTAPAGARBAIXA::ParametrosRecibo() const
{
    if (!nClientDataSet->Active() || nClientDataSet->IsEmpty() || Campo(campos::DOVRACONTAPAGARBAIXA::CODIGOESCRIT)->IsNull()) return {};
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
    // Written by the transactions only.
    form->ConfigurarActionForm(nActFInserir, false);
    form->ConfigurarActionForm(nActFExcluir, false);
    form->ConfigurarActionForm(nActFConsultar, false);
    if (PegarProduto() != 0) return;
    form->CriarToolButton(QStringLiteral("Imprimir Recibo Pagamento"), QStringLiteral("Imprimir Recibo Pagamento"), 43,
                          QStringLiteral("Shift+Ctrl+I"), [this] {
                              const auto parametros = ParametrosRecibo();
                              if (parametros.isEmpty()) return;
                              TTarvoRRReciboTransacaoPagamento relatorio;
                              for (const auto& [nome, valor] : parametros) relatorio.SetParam(nome, valor);
                              relatorio.Imprimir(nullptr);
                          });
}
