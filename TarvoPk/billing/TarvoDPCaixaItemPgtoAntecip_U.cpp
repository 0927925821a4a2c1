/*
 * Executar lists the open advances of one office and client in cdsImpressao and keeps, beside each
 * row, a picture of the record as read in m_lidas. PagarAntecipacao then works on the current row
 * of that list: it checks the record against the picture, saves a cash item through one module and
 * marks the advance through another, inside one transaction. The list and m_lidas are filled
 * together and lose their entries together, so Executar has to run before a payment.
 */
#include "TarvoDPCaixaItemPgtoAntecip_U.h"
#include "records/receivables/TarvoDMCaixaItem_U.h"
#include "records/contracts/TarvoDMServicoVariavel_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nLinhaLida.h"
#include "campos/CAIXAITEM.h"
#include "campos/SERVICOESCRIT.h"
#include "campos/SERVICOVARIAVEL.h"
#include <QSqlQuery>

N_REGISTRAR_CLASSE(TTarvoDPCaixaItemPgtoAntecip);

void TTarvoDPCaixaItemPgtoAntecip::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    // m_lista owns the dataset; cdsImpressao is a plain pointer to it for the form and other
    // callers, and must not be deleted.
    m_lista = std::make_unique<TnClientDataSet>();
    cdsImpressao = m_lista.get();
    cdsImpressao->Name = QStringLiteral("cdsImpressao");
    nCriarCampos(*cdsImpressao, Recurso().Fields, Recurso().Arquivo);
    cdsImpressao->LogChanges = false;
    cdsImpressao->CreateDataSet();
}

void TTarvoDPCaixaItemPgtoAntecip::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    // The form part is attached through a hook, so this unit needs no widget code; without a form
    // the hook is not run.
    if (form) nExecutarGancho(GanchoFormPgtoAntecip, *this, form);
}

TnClientDataSet* TTarvoDPCaixaItemPgtoAntecip::FindDataSet(const QString& nome)
{
    return nome.compare(QStringLiteral("cdsImpressao"), Qt::CaseInsensitive) == 0 ? cdsImpressao : nullptr;
}

// Blank or non-numeric text gives -1 rather than 0, so " 12 " is 12 and "" is -1.
int TTarvoDPCaixaItemPgtoAntecip::ParamInteiro(const QString& nome)
{
    bool ok = false;
    const int v = Param(nome).GetAsString().trimmed().toInt(&ok);
    return ok ? v : -1;
}

void TTarvoDPCaixaItemPgtoAntecip::Executar()
{
    TnDMPowerParam::Executar();
    const int escrit = ParamInteiro(QStringLiteral("pCodigoEscrit"));
    const int cliente = ParamInteiro(QStringLiteral("pCodigoCliente"));
    const int sit = ParamInteiro(QStringLiteral("pSitAntecipacao"));
    Caption = sit == 3 ? QStringLiteral("Pagamento de Antecipação de Cliente")
                       : QStringLiteral("Pagamento de Antecipação do Escritório");
    if (Form()) Form()->SetCaption(Caption);
    // Two situations are kept out: 1, and the one given in the parameter. With pSitAntecipacao 3,
    // rows of situation 2 are listed and those of 3 are not.
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select sv.CodigoServicoEscrit, se.DescrServicoEscrit, sv.DataServVar, sv.SeqServVar, "
                       "sv.ValorTotalServVar, sv.ObservServVar, sv.SitAntecipacao from ServicoVariavel sv, ServicoEscrit se "
                       "where sv.CodigoEscrit = ? and sv.CodigoCliente = ? and sv.SitAntecipacao <> 1 "
                       "and sv.SerieNS is null and sv.NumeroNS is null and sv.SitAntecipacao <> ? "
                       "and sv.ChavePgtoAntecip is null and sv.CodigoServicoEscrit = se.CodigoServicoEscrit "
                       "order by 1, 4"),
        {escrit, cliente, sit});
    TnClientDataSet* ds = cdsImpressao;
    ds->Close();
    ds->CreateDataSet();
    // Cleared along with the list, so that no picture of an earlier listing can vouch for a row of
    // this one.
    m_lidas.clear();
    while (q.next()) {
        ds->Append();
        ds->FieldByName(campos::SERVICOVARIAVEL::CODIGOSERVICOESCRIT)->SetValue(q.value(0).toInt());
        ds->FieldByName(campos::SERVICOESCRIT::DESCRSERVICOESCRIT)->SetValue(q.value(1).toString());
        ds->FieldByName(campos::SERVICOVARIAVEL::DATASERVVAR)->SetValue(q.value(2).toDate());
        ds->FieldByName(campos::SERVICOVARIAVEL::SEQSERVVAR)->SetValue(q.value(3).toInt());
        // The list shows the value rounded to two decimals, while the picture below keeps it as
        // the query returned it for the later comparison.
        ds->FieldByName(campos::SERVICOVARIAVEL::VALORTOTALSERVVAR)->SetAsDecimal(Decimal::fromVariant(q.value(4), 2).round(2));
        ds->FieldByName(campos::SERVICOVARIAVEL::OBSERVSERVVAR)->SetValue(q.value(5).toString());
        ds->Post();
        // The advance as listed: not invoiced, not paid back, of this value
        // and situation.
        TnLinhaLida l;
        l.Tabela = campos::SERVICOVARIAVEL::Tabela;
        l.Chave = TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ? "
                                            "and DATASERVVAR = ? and SEQSERVVAR = ?"),
                             {escrit, cliente, q.value(0).toInt(), q.value(2).toDate(), q.value(3).toInt()});
        l.Colunas = QStringList{campos::SERVICOVARIAVEL::SERIENS, campos::SERVICOVARIAVEL::NUMERONS,
                                campos::SERVICOVARIAVEL::CHAVEPGTOANTECIP, campos::SERVICOVARIAVEL::VALORTOTALSERVVAR,
                                campos::SERVICOVARIAVEL::SITANTECIPACAO};
        // Paired by position with Colunas: three nulls for series, number and payback key, as the
        // query demanded, then value and situation. A column added to one list needs its value in
        // the other.
        l.Valores = QVariantList{QVariant(), QVariant(), QVariant(), q.value(4), q.value(6)};
        l.Nome = QStringLiteral("Antecipação do serviço %1 de %2, seqüência %3")
                     .arg(q.value(0).toInt())
                     .arg(q.value(2).toDate().toString(QStringLiteral("dd/MM/yyyy")))
                     .arg(q.value(3).toInt());
        // Office and client are not part of the key because they are the same for the whole
        // listing.
        m_lidas.insert(chaveLida(q.value(0).toInt(), q.value(2).toDate(), q.value(3).toInt()), l);
    }
    ds->First();
}

void TTarvoDPCaixaItemPgtoAntecip::PagarAntecipacao()
{
    TnClientDataSet* lista = cdsImpressao;
    if (!lista->Active() || lista->IsEmpty()) return;
    auto* caixa = CriarDMComo<TTarvoDMCaixaItem>(QStringLiteral("TTarvoDMCaixaItem"));
    if (!caixa) throw EnClasseNaoRegistrada(QStringLiteral("TTarvoDMCaixaItem"));
    caixa->Abrir();
    // Office and client are read from the parameters again, so they must still be those the list
    // was made with.
    const int escrit = ParamInteiro(QStringLiteral("pCodigoEscrit"));
    const int cliente = ParamInteiro(QStringLiteral("pCodigoCliente"));
    const int seq = ParamInteiro(QStringLiteral("pSeqLcto"));
    // The key and value of the row are copied before anything is saved, so the later steps do not
    // depend on the list's position.
    const int servico = lista->FieldByName(campos::SERVICOVARIAVEL::CODIGOSERVICOESCRIT)->AsInteger();
    const QDate data = lista->FieldByName(campos::SERVICOVARIAVEL::DATASERVVAR)->AsDate();
    const int seqServVar = lista->FieldByName(campos::SERVICOVARIAVEL::SEQSERVVAR)->AsInteger();
    const Decimal valor = lista->FieldByName(campos::SERVICOVARIAVEL::VALORTOTALSERVVAR)->AsDecimal();
    // Switched off while the item is appended and saved by code; both ways out of the method
    // switch it on again.
    caixa->SetChamarAcaoALT_I(false);
    try {
        // The cash item and the advance's mark are saved together or not at
        // all, and only for the advance as it was listed: one another
        // desktop paid back, invoiced or changed since is refused (locked
        // until the commit).
        TnTransacaoScope transacao;
        const auto lida = m_lidas.constFind(chaveLida(servico, data, seqServVar));
        if (lida == m_lidas.cend()) throw EnException(QStringLiteral("Antecipação não listada"));
        // Must come before the first save: a record that differs from its picture stops the
        // payment here, with nothing yet written.
        nConferirLinhaLida(*lida);
        TnClientDataSet* itens = caixa->nClientDataSet;
        itens->Append();
        itens->FieldByName(campos::CAIXAITEM::CODIGOESCRIT)->SetValue(escrit);
        itens->FieldByName(campos::CAIXAITEM::SEQLCTO)->SetValue(seq);
        itens->FieldByName(campos::CAIXAITEM::CODIGOSERVICOESCRIT)->SetValue(servico);
        itens->FieldByName(campos::CAIXAITEM::VALORCAIXAITEM)->SetAsDecimal(valor);
        itens->FieldByName(campos::CAIXAITEM::SITANTECIPACAO)->SetValue(4);
        caixa->Gravar();

        auto* sv = CriarDMComo<TTarvoDMServicoVariavel>(QStringLiteral("TTarvoDMServicoVariavel"), nullptr,
                                                        TTarvoDMServicoVariavel::SufixoCaixaItem());
        if (!sv) throw EnClasseNaoRegistrada(QStringLiteral("TTarvoDMServicoVariavel"));
        sv->SetPodeConfigurarVisual(false);
        sv->Abrir();
        TnClientDataSet* ds = sv->nClientDataSet;
        if (ds->Locate(QStringLiteral("CODIGOESCRIT;CODIGOCLIENTE;CODIGOSERVICOESCRIT;DATASERVVAR;SEQSERVVAR"),
                       {escrit, cliente, servico, data, seqServVar})) {
            ds->Edit();
            ds->FieldByName(campos::SERVICOVARIAVEL::SITANTECIPACAO)->SetValue(2);
            // The key is built from office, cash entry and service, which ties the advance to the
            // cash item just saved. Once it is filled, the listing query no longer returns the
            // advance.
            ds->FieldByName(campos::SERVICOVARIAVEL::CHAVEPGTOANTECIP)
                ->SetValue(TTarvoDMCaixaItem::ChavePgtoAntecip(escrit, seq, servico));
            sv->Gravar();
        } else {
            // The cash item is already saved within the transaction at this point; the exception
            // leaves before Commit, so it does not stand alone.
            throw EnRegistroAlterado(nMsgRegistroAlterado(lida->Nome));
        }
        transacao.Commit();
        // Done after the commit, so a payment that fails leaves the row in the list and its
        // picture in place for another try.
        m_lidas.erase(lida);
        lista->Delete();
    } catch (...) {
        // An error from Cancelar is swallowed so that the throw below passes on the first error,
        // the one that explains the failure. Cancelling is needed when the item is still being
        // edited or has unsaved changes.
        try {
            if (caixa->HouveAlteracoes() || caixa->nClientDataSet->State() != TnDataSetState::Browse) caixa->Cancelar();
        } catch (...) {
        }
        caixa->SetChamarAcaoALT_I(true);
        throw;
    }
    caixa->SetChamarAcaoALT_I(true);
}
