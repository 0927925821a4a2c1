/*
 * Gives an invoice complement the tax defaults of its office and opens or closes groups of
 * dependent fields by their flags. A change of the office or of a flag goes from
 * nClientDataSetFieldChange to ConfigurarAutoValor, which copies the defaults or switches the
 * group. Opening the form and moving to another row set up the NFS-e fields through one
 * configurator kept for the life of the module, with a version that depends on the office's system
 * and on the invoice's issue date.
 */
#include "TarvoDMSERVICONOTACOMPLEM_U.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/TarvoSistemaNfse_U.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"
#include "campos/SERVICONOTA.h"
#include "campos/SERVICONOTACOMPLEM.h"

N_REGISTRAR_CLASSE(TTarvoDMSERVICONOTACOMPLEM);

namespace {
const QString kEscrit = QStringLiteral("CODIGOESCRIT");
const QString kRpsSubst = QStringLiteral("RPSSUBSTITUIDO");
const QString kConstrucao = QStringLiteral("CONSTRUCAOCIVIL");
const QString kInterm = QStringLiteral("INTERMSERVICO");
const QString kCnae = QStringLiteral("CODIGOCNAESERVICO");

// Ignores letter case and takes a null field as no match, so a null sender can be passed straight
// in.
bool ehCampo(const TnField* f, const QString& nome) { return f && f->FieldName().compare(nome, Qt::CaseInsensitive) == 0; }
} // namespace

void TTarvoDMSERVICONOTACOMPLEM::DataModuleCreate()
{
    TnDMClientDataSet::DataModuleCreate();
    Campo(campos::SERVICONOTACOMPLEM::NFSECODIGOVERIFCANCEL)->Definicao.DisplayWidth = 50;
}

void TTarvoDMSERVICONOTACOMPLEM::AntesConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::AntesConfigurar(form);
    // Until the NFS-e field configurator fills it for the office's system.
    Campo(campos::SERVICONOTACOMPLEM::REGIMEESPECIALTRIBUTACAO)->Definicao.NomesValores = QStringList{QStringLiteral("dd=2")};
}

void TTarvoDMSERVICONOTACOMPLEM::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    HabilitarCamposRPSSubstituido();
    habilitarConstrucaoCivil();
    habilitarIntermediario();
    ConfigurarCamposNFSe();
}

void TTarvoDMSERVICONOTACOMPLEM::HabilitarCamposRPSSubstituido()
{
    // Without a row there is no flag to read. A dataset in insert state goes on even if it still
    // counts as empty, since the new row has one.
    if (nClientDataSet->IsEmpty() && nClientDataSet->State() != TnDataSetState::Insert) return;
    // Anything but "1", an empty flag included, closes the three fields; what they hold is not
    // cleared here.
    const bool sim = Campo(kRpsSubst)->AsString() == QLatin1String("1");
    for (const char* c : {"NUMERORPSSUBSTITUIDO", "TIPORPSSUBSTITUIDO", "SERIERPSSUBSTITUIDO"})
        EdEnabledField(QString::fromLatin1(c), sim);
}

void TTarvoDMSERVICONOTACOMPLEM::habilitarConstrucaoCivil()
{
    const bool sim = Campo(kConstrucao)->AsString() == QLatin1String("1");
    for (const char* c : {"CODIGOOBRACONTRUCAOCIVIL", "ARTCONTRUCAOCIVIL"}) EdEnabledField(QString::fromLatin1(c), sim);
}

void TTarvoDMSERVICONOTACOMPLEM::habilitarIntermediario()
{
    const bool sim = Campo(kInterm)->AsString() == QLatin1String("1");
    for (const char* c : {"TIPOINSCRINTERMEDIARIO", "DOCUMENTOINTERMSERVICO", "RAZAOSOCIALINTERMSERVICO",
                          "INSCRICAOMUNICINTERMSERVICO"})
        EdEnabledField(QString::fromLatin1(c), sim);
}

void TTarvoDMSERVICONOTACOMPLEM::ConfigurarAutoValor(TnField* sender)
{
    TnDMClientDataSet::ConfigurarAutoValor(sender);
    if (ehCampo(sender, kEscrit)) {
        const auto estado = nClientDataSet->State();
        // Values can be set only while the row is being inserted or edited, and a null office has
        // no defaults to look up.
        if ((estado == TnDataSetState::Insert || estado == TnDataSetState::Edit) && !sender->IsNull()) {
            // The four columns come back as one list, read by position below.
            const QVariant v = PegarValorCampo(
                QStringLiteral("CFGESCRITORIO"),
                QStringLiteral("NATUREZAOPERACAO, REGIMEESPECIALTRIBUTACAO, OPTANTESIMPLESNACIONAL, INCENTIVADORCULTURAL"),
                TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {sender->AsInteger()}));
            const QVariantList l = v.toList();
            // Same order as the columns asked for above: value i goes to field i, so a change to
            // one list needs the same change in the other.
            const char* destinos[] = {"NATUREZAOPERACAO", "REGIMEESPECIALTRIBUTACAO", "OPTANTESIMPLESNACIONAL",
                                      "INCENTIVADORCULTURAL"};
            // The size test covers a lookup that finds no office and so gives fewer than four
            // values.
            for (int i = 0; i < 4 && i < l.size(); ++i) {
                // A setting the office left null does not overwrite the field.
                if (l[i].isNull()) continue;
                TnField* f = Campo(QString::fromLatin1(destinos[i]));
                // The first two are stored as whole numbers, the others as text. From 1, null,
                // "2", "1" the operation nature becomes 1, the special regime is left alone and
                // the last two become "2" and "1".
                if (i < 2) f->SetValue(VarToIntDef(l[i], 0));
                else f->SetValue(l[i].toString());
            }
        }
    } else if (ehCampo(sender, kRpsSubst)) {
        HabilitarCamposRPSSubstituido();
    } else if (ehCampo(sender, kConstrucao)) {
        habilitarConstrucaoCivil();
    } else if (ehCampo(sender, kInterm)) {
        habilitarIntermediario();
    }
}

void TTarvoDMSERVICONOTACOMPLEM::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    // A null sender stands for all fields, so both the CNAE and the substituted-RPS group are set.
    if (!sender || ehCampo(sender, kCnae)) {
        const TnField* escrit = Campo(kEscrit);
        // A null office is looked up as system 0, whose CnaeDoServico then decides whether the
        // field is open.
        const int sistema = escrit->IsNull() ? 0 : TnUtilNFSE::PegarSistemaNFSeEscritorio(escrit->AsInteger());
        EdEnabledField(kCnae, !TnSistemasNfse::Sistema(sistema).CnaeDoServico);
    }
    if (!sender || ehCampo(sender, kRpsSubst)) HabilitarCamposRPSSubstituido();
}

void TTarvoDMSERVICONOTACOMPLEM::nClientDataSetFieldChange(TnClientDataSet& ds, TnField& field)
{
    TnDMClientDataSet::nClientDataSetFieldChange(ds, field);
    // The office has a handler of its own because scrolling uses it too; the three flags go
    // directly to ConfigurarAutoValor.
    if (ehCampo(&field, kEscrit)) nClientDataSetCODIGOESCRITChange(&field);
    else if (ehCampo(&field, kRpsSubst) || ehCampo(&field, kConstrucao) || ehCampo(&field, kInterm))
        ConfigurarAutoValor(&field);
}

void TTarvoDMSERVICONOTACOMPLEM::nClientDataSetCODIGOESCRITChange(TnField* sender)
{
    ConfigurarAutoValor(sender);
    // A null sender means that the row was scrolled to, not that its office changed: the NFS-e
    // fields are then set up for the row, provided it has an office.
    if (!Campo(kEscrit)->IsNull() && !sender) ConfigurarCamposNFSe();
}

void TTarvoDMSERVICONOTACOMPLEM::nClientDataSetAfterScroll(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterScroll(ds);
    // Passing null keeps the office defaults from being copied over the values the row already
    // has.
    nClientDataSetCODIGOESCRITChange(nullptr);
    HabilitarCamposRPSSubstituido();
}

QDate TTarvoDMSERVICONOTACOMPLEM::PegarDataEmissaoNota()
{
    const QVariant v = PegarValorCampo(campos::SERVICONOTA::Tabela, campos::SERVICONOTA::DATAEMISSAONS,
                                       TnCondicao(QStringLiteral("CODIGOESCRIT = ? AND SERIENS = ? AND NUMERONS = ?"),
                                                  {Campo(kEscrit)->AsInteger(), Campo(campos::SERVICONOTACOMPLEM::SERIENS)->AsString(),
                                                   Campo(campos::SERVICONOTACOMPLEM::NUMERONS)->AsInteger()}));
    // No invoice with this office, series and number gives an invalid date, which
    // PegarVersaoCamposNFSe has to allow for.
    return v.isNull() ? QDate() : v.toDate();
}

int TTarvoDMSERVICONOTACOMPLEM::PegarVersaoCamposNFSe()
{
    const TnField* escrit = Campo(kEscrit);
    // Version 0 is for rows without an office and for systems whose fields do not depend on the
    // issue date.
    if (escrit->IsNull() || !TnSistemasNfse::Sistema(TnUtilNFSE::PegarSistemaNFSeEscritorio(escrit->AsInteger())).VersaoCamposPelaEmissao)
        return 0;
    const QDate emissao = PegarDataEmissaoNota();
    // An invoice issued on 22 February 2015 gets version 1, one issued on the 23rd gets 2; an
    // unknown date counts as 1.
    return emissao.isValid() && emissao >= QDate(2015, 2, 23) ? 2 : 1;
}

void TTarvoDMSERVICONOTACOMPLEM::ConfigurarCamposNFSe()
{
    // Created on first use and then reused, always bound to the same dataset.
    if (!FConf) FConf = std::make_unique<TnConfiguradorCamposNFSe>(nClientDataSet, 214);
    // Worked out on each call, as another row can have another office or issue date, and set
    // before Configurar so that the fields are set up for it.
    FConf->SetVersao(PegarVersaoCamposNFSe());
    FConf->Configurar();
    // the office's configuration without a special regime passes its 0 on
    FConf->OferecerSemRegime();
}
