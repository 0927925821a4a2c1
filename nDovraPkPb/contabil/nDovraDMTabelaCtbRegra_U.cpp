/*
 * Runs the editing of one accounting rule, from the setup of its fields to the checks on a row.
 * The edition, read from PegarProduto, decides which fields appear, which macros are offered and
 * whether the account is looked up in the chart. The fields are fixed when the module is created;
 * the configuring methods then build the macros and call the complement hook, and the required
 * fields follow the account's origin. ValidarDado normalises the formula before it is judged, and
 * edits are stamped with user and time on posting.
 */
#include "nDovraDMTabelaCtbRegra_U.h"
#include "contabil/nRegraBaseCalculo.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "campos/DOVRAHISTORICO.h"
#include "campos/PLANOESPEC.h"
#include "campos/TABELACTBREGRA.h"

N_REGISTRAR_CLASSE(TnDovraDMTabelaCtbRegra);

QString TnDovraDMTabelaCtbRegra::MsgContaSintetica()
{
    return QStringLiteral("A conta contábil deve ser analítica, verifique!");
}

void TnDovraDMTabelaCtbRegra::DataModuleCreate()
{
    TnDMClientDataSet::DataModuleCreate();
    FUsaContabilidade = PegarProduto() == 0;
    Campo(campos::TABELACTBREGRA::COMPLEMENTOHIST)->Required = true;
    // Only edition 0 goes on to show the company and replace the list of account origins; the
    // others keep both as the base class left them.
    if (!FUsaContabilidade) return;
    Campo(campos::TABELACTBREGRA::CODIGOEMPRESA)->Visible = true;
    Campo(campos::TABELACTBREGRA::ORIGEMCONTACTB)->Definicao.NomesValores = {QStringLiteral("Informar=0"), QStringLiteral("Própria Conta=6"),
                                                             QStringLiteral("Cliente=1"), QStringLiteral("Fornecedor=2")};
}

void TnDovraDMTabelaCtbRegra::AntesConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::AntesConfigurar(form);
    // Assigned whole, not appended to, so configuring the form again does not repeat the items.
    m_macros = QStringList{QStringLiteral("Data Nota Fiscal[DataNF]"),
                           QStringLiteral("Data Pagamento [DataPgto]"),
                           QStringLiteral("Espécie Nota Fiscal [EspNF]"),
                           QStringLiteral("Histórico Financeiro [HistFin]"),
                           QStringLiteral("Nome Pessoa [NomePessoa]"),
                           QStringLiteral("Número Cheque Emitido [NumCheque]"),
                           QStringLiteral("Número Nota Fiscal [NumNF]"),
                           QStringLiteral("Número Parcela [NumParcela]"),
                           QStringLiteral("Observação Pagar/Receber [Obs]"),
                           QStringLiteral("Série Nota Fiscal [SerNF]")};
    if (PegarProduto() == 2)
        m_macros << QStringLiteral("Código Venda [CodigoVenda]") << QStringLiteral("Data Venda [DataVenda]")
                 << QStringLiteral("Estrutura Imóvel [EstrutImovel]") << QStringLiteral("Complemento Imóvel [ComplImovel]")
                 << QStringLiteral("Tipo Imóvel [TipoImovel]") << QStringLiteral("Empreendimento [NomeEmpre]");
}

void TnDovraDMTabelaCtbRegra::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    // Editions other than 0 and 2 do not run the hook, nor does a call without a form.
    if (form && (FUsaContabilidade || PegarProduto() == 2)) nExecutarGancho(GanchoComplementoRegra, *this, form);
}

void TnDovraDMTabelaCtbRegra::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    const QString nome = sender ? sender->FieldName().toUpper() : QString();
    // A null sender stands for the whole row; otherwise only a change of origin or account can
    // alter what is required here.
    if (sender && nome != QStringLiteral("ORIGEMCONTACTB") && nome != QStringLiteral("CONTACTB")) return;
    const TnField* origem = Campo(campos::TABELACTBREGRA::ORIGEMCONTACTB);
    // Origin 0 ("Informar") makes the account required, and in edition 0 the company too; 1, 2 or
    // 6 lift both. Null is tested apart so that an empty origin does not pass for 0.
    const bool informada = !origem->IsNull() && origem->AsInteger() == 0;
    EdRequiredField(QStringLiteral("CONTACTB"), informada);
    EdRequiredField(QStringLiteral("CODIGOEMPRESA"), informada && PegarProduto() == 0 && FUsaContabilidade);
}

void TnDovraDMTabelaCtbRegra::ConfigurarAutoValor(TnField* sender)
{
    TnDMClientDataSet::ConfigurarAutoValor(sender);
    // Defaults are set only in the call without a field, and only in columns still null, so values
    // already there survive.
    if (sender) return;
    if (Campo(campos::TABELACTBREGRA::CODIGOHISTORICO)->IsNull()) Campo(campos::TABELACTBREGRA::CODIGOHISTORICO)->SetValue(0);
    if (Campo(campos::TABELACTBREGRA::CODIGOUSUARIO)->IsNull())
        Campo(campos::TABELACTBREGRA::CODIGOUSUARIO)->SetValue(nDMConexao().CodigoUsuario());
    if (Campo(campos::TABELACTBREGRA::DATAHORAALTERACAO)->IsNull()) Campo(campos::TABELACTBREGRA::DATAHORAALTERACAO)->SetValue(Now());
}

void TnDovraDMTabelaCtbRegra::nClientDataSetBeforePost(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforePost(ds);
    // Only edits are stamped here; an inserted row keeps the user and time that
    // ConfigurarAutoValor gave it.
    if (ds.State() != TnDataSetState::Edit) return;
    Campo(campos::TABELACTBREGRA::CODIGOUSUARIO)->SetValue(nDMConexao().CodigoUsuario());
    Campo(campos::TABELACTBREGRA::DATAHORAALTERACAO)->SetValue(Now());
}

void TnDovraDMTabelaCtbRegra::ValidarDado()
{
    TnField* regra = Campo(campos::TABELACTBREGRA::REGRAVALOR);
    // The normalised formula is written back before the base validation, which then sees the text
    // to be stored. One that comes out empty becomes null and is refused below.
    if (!regra->IsNull()) {
        const QString semBrancos = TnDMRegraBaseCalculo::SemBrancos(regra->AsString());
        if (semBrancos != regra->AsString()) regra->SetValue(semBrancos.isEmpty() ? QVariant() : QVariant(semBrancos));
    }
    TnDMClientDataSet::ValidarDado();
    TnDMRegraBaseCalculo motor;
    motor.RegistrarDOVRA();
    if (regra->IsNull() || !motor.ValidarFormulaDOVRA(regra->AsString()))
        throw EnField(QStringLiteral("REGRAVALOR"), TnDMRegraBaseCalculo::MsgFormulaInvalida());
    if (PegarProduto() != 0) return;
    const TnField* conta = Campo(campos::TABELACTBREGRA::CONTACTB);
    // Whether the account is required is decided in ConfigurarCampo, so an empty one just ends the
    // check.
    if (conta->IsNull()) return;
    const QVariant tipo = PegarValorCampo(campos::PLANOESPEC::Tabela, campos::PLANOESPEC::TIPOCONTA,
                                          TnCondicao(QStringLiteral("CODIGOEMPRESA = ? and CONTACTB = ?"),
                                                     {Campo(campos::TABELACTBREGRA::CODIGOEMPRESA)->AsInteger(), conta->AsLargeInt()}));
    // Type 1 is a synthetic account and is refused; when the lookup gives null, nothing is raised
    // here.
    if (!tipo.isNull() && tipo.toInt() == 1) throw EnField(QStringLiteral("CONTACTB"), MsgContaSintetica());
}

QString TnDovraDMTabelaCtbRegra::HistoricoRegra() const
{
    const TnField* h = Campo(campos::TABELACTBREGRA::CODIGOHISTORICO);
    if (!h || h->IsNull()) return QString();
    return PegarValorCampo(campos::DOVRAHISTORICO::Tabela, campos::DOVRAHISTORICO::DESCRHISTCTB,
                           TnCondicao(QStringLiteral("CODIGOHISTCTB = ?"), {h->AsInteger()}))
        .toString()
        .trimmed();
}
