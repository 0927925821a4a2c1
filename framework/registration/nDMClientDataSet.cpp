#include "registration/nDMClientDataSet.h"
#include "campos/USUARIO.h"
#include "core/nCampoEscritorio.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nClientDataSetPendentes.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "data/nSQLDataSet.h"
#include "core/nDialogos.h"
#include <QLocale>
#include <QSqlRecord>
#include <utility>

namespace {

// Registrations alive, in the order they were created.
QList<TnDMClientDataSet*>& cadastrosVivos()
{
    static QList<TnDMClientDataSet*> lista;
    return lista;
}

// Every open registration hears of the tables a commit changed.
void avisarCadastros(const TnTabelasAlteradas& tabelas)
{
    const QList<TnDMClientDataSet*> vivos = cadastrosVivos();
    QString primeiroErro;
    for (TnDMClientDataSet* dm : vivos) {
        if (!cadastrosVivos().contains(dm)) continue; // freed while another re-read
        // Only the program's own connection tells its registrations; one
        // opened on another connection (another desktop, in tests and
        // threads) hears nothing of it, as another program would not.
        if (dm->Conexao() != &TnDMConexao::Instance()) continue;
        try {
            dm->TabelasAlteradas(tabelas);
        } catch (const EnException& e) {
            if (primeiroErro.isEmpty()) primeiroErro = e.Message();
        } catch (const std::exception& e) {
            if (primeiroErro.isEmpty()) primeiroErro = QString::fromUtf8(e.what());
        }
    }
    if (!primeiroErro.isEmpty()) throw EnException(primeiroErro);
}

QString mensagemDesatualizado(const TnDMClientDataSet* dm)
{
    const QString nome = dm->Recurso().Caption.isEmpty() ? dm->Name() : dm->Recurso().Caption;
    return QStringLiteral("Os dados de \"%1\" foram alterados por outra gravação depois que você começou a editá-los. "
                          "Cancele as alterações para atualizar os dados e faça-as novamente.")
        .arg(nome);
}

} // namespace

TnDMClientDataSet::TnDMClientDataSet()
{
    static const int assinatura = TnDMConexao::Instance().AssinarTabelasAlteradas(avisarCadastros);
    (void)assinatura;
    cadastrosVivos().append(this);
}

TnDMClientDataSet::~TnDMClientDataSet() { cadastrosVivos().removeAll(this); }

QString TnDMClientDataSet::CaminhoRecurso() const { return nCaminhoFormResource(ClassName()); }

void TnDMClientDataSet::DataModuleCreate()
{
    m_recurso = nLerFormResource(CaminhoRecurso());
    m_paineis.clear();
    for (const TnPainelDef& p : m_recurso.Paineis) m_paineis.push_back(std::make_unique<TnPainelDocado>(p));
    m_ds = std::make_unique<TnClientDataSet>();
    nClientDataSet = m_ds.get();
    nDataSetProvider = nClientDataSet->Provider();
    nClientDataSet->Name = QStringLiteral("nClientDataSet");
    nClientDataSet->CommandText = m_recurso.CommandText;
    nClientDataSet->LogChanges = m_recurso.LogChanges;
    nCriarCampos(*nClientDataSet, m_recurso.Fields, m_recurso.Arquivo);
    const QStringList chave = ChavePrimaria().split(u';', Qt::SkipEmptyParts);
    for (const QString& c : chave)
        if (TnField* f = nClientDataSet->FindField(c.trimmed())) f->InKey = true;
    ligarEventos();
    Configurar();
}

void TnDMClientDataSet::DataModuleDestroy()
{
    if (nClientDataSet && nClientDataSet->Active()) {
        try { nClientDataSet->Close(); } catch (...) {}
    }
}

void TnDMClientDataSet::ligarEventos()
{
    auto* ds = nClientDataSet;
    ds->BeforeOpen = [this](TnClientDataSet& d) { nClientDataSetBeforeOpen(d); };
    ds->AfterOpen = [this](TnClientDataSet& d) { nClientDataSetAfterOpen(d); };
    ds->BeforeInsert = [this](TnClientDataSet& d) { nClientDataSetBeforeInsert(d); };
    ds->AfterInsert = [this](TnClientDataSet& d) { nClientDataSetAfterInsert(d); };
    ds->BeforeEdit = [this](TnClientDataSet& d) { nClientDataSetBeforeEdit(d); };
    ds->BeforePost = [this](TnClientDataSet& d) { nClientDataSetBeforePost(d); };
    ds->AfterPost = [this](TnClientDataSet& d) { nClientDataSetAfterPost(d); };
    ds->BeforeDelete = [this](TnClientDataSet& d) { nClientDataSetBeforeDelete(d); };
    ds->AfterDelete = [this](TnClientDataSet& d) { nClientDataSetAfterDelete(d); };
    ds->AfterScroll = [this](TnClientDataSet& d) { nClientDataSetAfterScroll(d); };
    ds->BeforeApplyUpdates = [this](TnClientDataSet& d) { nClientDataSetBeforeApplyUpdates(d); };
    ds->AfterApplyUpdates = [this](TnClientDataSet& d) {
        nClientDataSetAfterApplyUpdates(d);
        mostrarAvisosNumeracao();
    };
    ds->OnFieldChange = [this](TnClientDataSet& d, TnField& f) { nClientDataSetFieldChange(d, f); };
    nDataSetProvider->BeforeUpdateRecord = [this](TnDataSetProvider& p, TnDeltaRecord& r, TnUpdateKind k, bool& a) {
        if (k == TnUpdateKind::Insert) conferirAutoIncremento(r);
        nDataSetProviderBeforeUpdateRecord(p, r, k, a);
    };
    nDataSetProvider->AfterUpdateRecord = [this](TnDataSetProvider& p, TnDeltaRecord& r, TnUpdateKind k) {
        nDataSetProviderAfterUpdateRecord(p, r, k);
    };
}

void TnDMClientDataSet::Refresh()
{
    bool emDia = true;
    if (nClientDataSet && nClientDataSet->Active()) {
        aplicarCondicaoSelecao();
        emDia = nClientDataSet->Refresh();
    }
    m_desatualizado = !emDia; // a pending edit of a row changed meanwhile stays stale
}

QSet<QString> TnDMClientDataSet::TabelasObservadas()
{
    const QString tabela = nDataSetProvider ? TnDMConexao::NormalizarTabela(nDataSetProvider->NomeTabela()) : QString();
    return tabela.isEmpty() ? QSet<QString>() : QSet<QString>{tabela};
}

void TnDMClientDataSet::TabelasAlteradas(const TnTabelasAlteradas& tabelas)
{
    if (!nClientDataSet || !nClientDataSet->Active()) return;
    // What concerns it: the rows of its own table that others wrote (it
    // holds what its own dataset wrote); any other table it observes, or
    // rows a write could not name, make it read the whole again.
    const QString propria = nDataSetProvider ? TnDMConexao::NormalizarTabela(nDataSetProvider->NomeTabela()) : QString();
    bool afeta = false;
    bool porLinha = true;
    QList<TnLinhaEscrita> linhas;
    for (const QString& t : TabelasObservadas()) {
        if (!tabelas.Contem(t) || tabelas.SoPor(t, nClientDataSet)) continue;
        if (TnDMConexao::NormalizarTabela(t) != propria || tabelas.LinhasDesconhecidas(t)) {
            afeta = true;
            porLinha = false;
            continue;
        }
        for (const TnLinhaEscrita& l : tabelas.Linhas(t)) {
            if (l.Origem == nClientDataSet) continue;
            linhas << l;
            afeta = true;
        }
    }
    if (!afeta) return;
    if (HouveAlteracoes()) {
        m_desatualizado = true; // its edits are neither re-read over nor posted here
        return;
    }
    if (porLinha && relerLinhas(linhas)) return;
    releer();
}

bool TnDMClientDataSet::relerLinhas(const QList<TnLinhaEscrita>& linhas)
{
    TnClientDataSet& ds = *nClientDataSet;
    std::vector<int> chave;
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (ds.Field(i)->InKey) chave.push_back(i);
    // So many rows that reading the whole costs less.
    if (chave.empty() || linhas.size() > std::max(64, ds.RecordCount() / 8)) return false;
    std::vector<TnChaveLinhas> chaves;
    chaves.reserve(size_t(linhas.size()));
    for (const TnLinhaEscrita& l : linhas) {
        // The rows by its key fields when the write names them all; else by
        // every column of the write's condition.
        std::vector<int> campos, colunas;
        for (int i : chave) {
            const qsizetype k = l.Colunas.indexOf(ds.Field(i)->FieldName().toUpper());
            if (k < 0) break;
            campos.push_back(i);
            colunas.push_back(int(k));
        }
        if (campos.size() != chave.size()) {
            if (l.Insercao) return false;
            campos.clear();
            colunas.clear();
            for (qsizetype k = 0; k < l.Colunas.size(); ++k) {
                const int i = ds.FieldIndex(l.Colunas[k]);
                if (i < 0) return false;
                campos.push_back(i);
                colunas.push_back(int(k));
            }
        }
        TnChaveLinhas c;
        c.Campos = std::move(campos);
        try {
            for (size_t j = 0; j < c.Campos.size(); ++j)
                c.Valores << ds.Field(c.Campos[j])->ConverterArmazenado(l.Valores.value(colunas[j]));
        } catch (const EnException&) {
            return false; // a value its field cannot hold
        }
        chaves.push_back(std::move(c));
    }
    m_desatualizado = true; // until the rows are read again
    if (!ds.RelerLinhas(chaves)) {
        m_desatualizado = false;
        return false;
    }
    m_desatualizado = false;
    return true;
}

void TnDMClientDataSet::releer()
{
    m_desatualizado = true; // until the rows are read again
    aplicarCondicaoSelecao();
    nClientDataSet->Refresh();
    m_desatualizado = false;
}

void TnDMClientDataSet::GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos)
{
    const bool visao = PegarTipoObjeto() == 2;
    for (const TnMenuDef& m : m_recurso.Menus) {
        TnMenuDef def = m;
        if (visao) def.CriarMenu = false;
        nCriarActionMenu(lista, def, ClassName(), handler, modulos, PegarVerificaSelecao());
    }
}

QString TnDMClientDataSet::PegarVerificaSelecao() { return m_recurso.VerificaSelecao; }

TnCondicao TnDMClientDataSet::CondicaoSelecao()
{
    if (!nClientDataSet || nClientDataSet->MasterSource()) return {};
    const QStringList nomes = PegarVerificaSelecao().split(u';', Qt::SkipEmptyParts);
    if (nomes.isEmpty()) return {};
    const QString tabela = nDataSetProvider->NomeTabela();
    if (tabela.isEmpty()) return {};
    const QString alias = nDataSetProvider->AliasTabela();
    const QString prefixo = (alias.isEmpty() ? tabela : alias) + u'.';
    TnSelecao& selecao = nDMConexao().Selecao();
    // A value the connection's selection does not hold (a registration
    // opened by code on a connection whose selection was never set) comes
    // from the report data model, where the program's selection publishes
    // each of its values as "g" + name: the office and period the user works
    // in, never the whole table.
    auto parametro = [&selecao](const QString& nome) {
        const TnParamSelecao* p = selecao.FindParam(nome);
        if (p && !p->IsNull()) return *p;
        TnParamSelecao r{nome, nDMDBXDataModel().ExternalVar(QStringLiteral("g") + nome)};
        if (r.IsNull()) r.Valor = QVariant();
        return r;
    };
    QStringList partes;
    QVariantList valores;
    const TnParamSelecao escrit = parametro(nCampoEscritorio);
    if (!escrit.IsNull() && colunaDaTabela(tabela, nCampoEscritorio)) {
        partes << prefixo + nCampoEscritorio + QStringLiteral(" = ?");
        valores << escrit.AsInteger();
    }
    static const QLatin1String kMaior("_MAIORIGUAL"), kMenor("_MENORIGUAL");
    for (const QString& n : nomes) {
        const QString nome = n.trimmed();
        const bool inicio = nome.endsWith(kMaior, Qt::CaseInsensitive);
        if (!inicio && !nome.endsWith(kMenor, Qt::CaseInsensitive)) continue;
        const QString coluna = nome.left(nome.size() - kMaior.size()).toUpper();
        const TnParamSelecao p = parametro(nome);
        if (p.IsNull() || coluna.isEmpty()) continue;
        // Periods are dates, whether the selection holds them as dates or as
        // text; an empty date leaves its end of the range open.
        const QDate data = p.AsDate();
        const int tipo = p.Valor.typeId();
        if (!data.isValid() && (tipo == QMetaType::QDate || tipo == QMetaType::QDateTime)) continue;
        if (!colunaDaTabela(tabela, coluna)) continue;
        partes << prefixo + coluna + (inicio ? QStringLiteral(" >= ?") : QStringLiteral(" <= ?"));
        valores << (data.isValid() ? QVariant(data) : p.Valor);
    }
    return TnCondicao(partes.join(QStringLiteral(" and ")), valores);
}

bool TnDMClientDataSet::colunaDaTabela(const QString& tabela, const QString& coluna)
{
    if (m_tabelaColunas.compare(tabela, Qt::CaseInsensitive) != 0) {
        m_tabelaColunas = tabela;
        m_colunas.clear();
        const QSqlRecord r = nDMConexao().RegistroTabela(tabela);
        for (int i = 0; i < r.count(); ++i) m_colunas.insert(r.fieldName(i).toUpper());
    }
    return m_colunas.contains(coluna.toUpper());
}

// Adds the selection's condition to the one the dataset holds of its own
// (set by the unit, in PrepararSQL or once), replacing what an earlier open
// or refresh added.
void TnDMClientDataSet::aplicarCondicaoSelecao()
{
    TnClientDataSet& ds = *nClientDataSet;
    if (m_selecaoAplicada && ds.CondicaoExtra == m_condicaoComSelecao && ds.ValoresCondicaoExtra == m_valoresComSelecao) {
        ds.CondicaoExtra = m_condicaoPropria;
        ds.ValoresCondicaoExtra = m_valoresProprios;
    }
    m_selecaoAplicada = false;
    const TnCondicao selecao = CondicaoSelecao();
    if (selecao.IsEmpty()) return;
    m_condicaoPropria = ds.CondicaoExtra;
    m_valoresProprios = ds.ValoresCondicaoExtra;
    QString propria = m_condicaoPropria.trimmed();
    if (propria.startsWith(QLatin1String("and "), Qt::CaseInsensitive)) propria = propria.mid(4).trimmed();
    const TnCondicao junta = TnCondicao(propria, m_valoresProprios).E(selecao);
    ds.CondicaoExtra = junta.Sql;
    ds.ValoresCondicaoExtra = junta.Valores;
    m_condicaoComSelecao = junta.Sql;
    m_valoresComSelecao = junta.Valores;
    m_selecaoAplicada = true;
}

int TnDMClientDataSet::PegarTipoObjeto()
{
    return m_recurso.TipoForm.compare(QStringLiteral("ntfConGrid"), Qt::CaseInsensitive) == 0 ? 2 : 1;
}

void TnDMClientDataSet::AntesConfigurar(TnFormRegistro*) {}
void TnDMClientDataSet::DepoisConfigurar(TnFormRegistro*) {}
void TnDMClientDataSet::ConfigurarCampo(TnField*) {}

void TnDMClientDataSet::ConfigurarAutoValor(TnField*)
{
    auto* ds = nClientDataSet;
    const bool inserindo = ds->State() == TnDataSetState::Insert;
    if (inserindo || ds->State() == TnDataSetState::Edit || ds->ChangeCount() > 0) {
        if (TnField* f = ds->FindField(QStringLiteral("DATAHORALCTO"))) f->SetValue(Now());
        if (TnField* f = ds->FindField(QStringLiteral("CODIGOUSUARIO"))) f->SetValue(nDMConexao().CodigoUsuario());
    }
    if (TnField* f = ds->FindField(QStringLiteral("ORIGEMDADO"))) f->SetValue(OrigemDado());
}

QString TnDMClientDataSet::ChavePrimaria()
{
    if (!m_recurso.ChavePrimaria.isEmpty()) return m_recurso.ChavePrimaria;
    QStringList campos;
    for (const QString& c : m_recurso.Ordem.split(u',', Qt::SkipEmptyParts)) campos << c.trimmed().toUpper();
    return campos.join(u';');
}

void TnDMClientDataSet::ValidarDado() {}
void TnDMClientDataSet::EntrarCampo(TnField&) {}
void TnDMClientDataSet::SairCampo(TnField&) {}

void TnDMClientDataSet::nClientDataSetBeforeOpen(TnClientDataSet& ds)
{
    // The lookup filter goes on top of what PrepararSQL leaves, once.
    if (m_condicaoSemFiltro) {
        ds.CondicaoExtra = m_condicaoSemFiltro->Sql;
        ds.ValoresCondicaoExtra = m_condicaoSemFiltro->Valores;
        m_condicaoSemFiltro.reset();
    }
    PrepararSQL();
    if (!m_filtroLookup.IsEmpty()) {
        const TnCondicao propria(ds.CondicaoExtra, ds.ValoresCondicaoExtra);
        const TnCondicao total = propria.E(m_filtroLookup);
        m_condicaoSemFiltro = propria;
        ds.CondicaoExtra = total.Sql;
        ds.ValoresCondicaoExtra = total.Valores;
    }
    aplicarCondicaoSelecao();
}

void TnDMClientDataSet::SetFiltroLookup(const TnCondicao& filtro)
{
    m_filtroLookup = filtro;
    if (nClientDataSet && nClientDataSet->Active()) {
        nClientDataSet->Close();
        nClientDataSet->Open();
    }
}

void TnDMClientDataSet::nClientDataSetAfterOpen(TnClientDataSet&) {}
void TnDMClientDataSet::nClientDataSetBeforeInsert(TnClientDataSet&) {}

void TnDMClientDataSet::nClientDataSetAfterInsert(TnClientDataSet&) { proporAutoIncremento(false); }

// Proposes the next free value of an auto-increment key field (not for text
// keys, which the user types), within the values of the key fields before it.
// On insert it waits until those fields are known; before the save it fills
// what is still empty.
void TnDMClientDataSet::proporAutoIncremento(bool aoGravar)
{
    if (m_importacao) return;
    auto& ds = *nClientDataSet;
    const QStringList chave = ChavePrimaria().split(u';', Qt::SkipEmptyParts);
    for (int i = 0; i < chave.size(); ++i) {
        TnField* f = ds.FindField(chave[i]);
        if (!f || !f->Definicao.AutoIncrementar || !f->IsNull()) continue;
        if (f->DataType() == TnFieldType::String) continue;
        TnCondicao cond;
        bool completa = true;
        for (int j = 0; j < i; ++j) {
            TnField* k = ds.FindField(chave[j]);
            if (!k) continue;
            if (k->IsNull()) { completa = false; continue; }
            cond = cond.E(TnCondicao(k->FieldName() + QStringLiteral(" = ?"), {TnDMConexao::ParaBind(k->Value())}));
        }
        if (!completa && !aoGravar) continue;
        const QString tabela = nDataSetProvider->NomeTabela();
        if (tabela.isEmpty()) continue;
        f->SetValue(nDMSQLDataSet().PegarProximoCodigo(tabela, f->FieldName(), cond));
        MarcarNumeroProposto(f->FieldName(), f->Value());
    }
}

namespace {
// A number as kept among the proposals: the same text whatever its type.
QString textoNumero(const QVariant& v)
{
    return TnDMConexao::ParaBind(v).toString().trimmed();
}
}

void TnDMClientDataSet::MarcarNumeroProposto(const QString& campo, const QVariant& valor)
{
    if (valor.isNull() || !valor.isValid()) return;
    QStringList& l = m_propostos[campo.toUpper()];
    const QString t = textoNumero(valor);
    if (!l.contains(t)) l << t;
}

bool TnDMClientDataSet::NumeroProposto(const QString& campo, const QVariant& valor) const
{
    if (valor.isNull() || !valor.isValid()) return false;
    const auto it = m_propostos.constFind(campo.toUpper());
    return it != m_propostos.cend() && it->contains(textoNumero(valor));
}

void TnDMClientDataSet::AvisarNumeroSubstituido(const QString& campo, const QVariant& proposto, const QVariant& gravado)
{
    const TnField* f = nClientDataSet->FindField(campo);
    m_avisosNumeracao << SnNumeroSubstituido.arg(textoNumero(proposto), f ? f->Caption() : campo, textoNumero(gravado));
}

// Inside the saving transaction, before an inserted row is written: the
// auto-increment key fields take the lock of their number space (the values
// of the key fields before them), and a proposed number that is taken by now
// becomes the next free one.
void TnDMClientDataSet::conferirAutoIncremento(TnDeltaRecord& delta)
{
    const QString tabela = nDataSetProvider->NomeTabela();
    if (tabela.isEmpty()) return;
    auto& ds = *nClientDataSet;
    const QStringList chave = ChavePrimaria().split(u';', Qt::SkipEmptyParts);
    for (int i = 0; i < chave.size(); ++i) {
        TnField* f = ds.FindField(chave[i].trimmed());
        if (!f || !f->Definicao.AutoIncrementar || f->DataType() == TnFieldType::String) continue;
        TnCondicao cond;
        for (int j = 0; j < i; ++j) {
            const TnField* k = ds.FindField(chave[j].trimmed());
            if (!k) continue;
            const QVariant v = delta.Value(k->FieldName());
            cond = cond.E(v.isNull() ? TnCondicao(k->FieldName() + QStringLiteral(" is null"))
                                     : TnCondicao(k->FieldName() + QStringLiteral(" = ?"), {TnDMConexao::ParaBind(v)}));
        }
        const QString campo = f->FieldName();
        auto& sql = nDMSQLDataSet();
        sql.BloquearNumeracao(tabela, campo, TnDMSQLDataSet::EscopoNumeracao(cond));
        const QVariant valor = delta.Value(campo);
        if (!NumeroProposto(campo, valor)) continue;
        if (!sql.PegarTemRegistro(tabela, cond.E(TnCondicao(campo + QStringLiteral(" = ?"), {TnDMConexao::ParaBind(valor)}))))
            continue;
        const QVariant novo = sql.PegarProximoCodigo(tabela, campo, cond);
        delta.SetNewValue(campo, novo);
        AvisarNumeroSubstituido(campo, valor, novo);
    }
}

// After the save: the notes of the numbers replaced, once everything was
// written (a batch rolled back wrote none of them: its rows take their
// numbers again on the next save).
void TnDMClientDataSet::mostrarAvisosNumeracao()
{
    const QStringList avisos = std::exchange(m_avisosNumeracao, QStringList());
    if (nClientDataSet->ChangeCount() > 0) return;
    m_propostos.clear();
    for (const QString& a : avisos) nShowMessage(a);
}

void TnDMClientDataSet::nClientDataSetBeforeEdit(TnClientDataSet&) {}

void TnDMClientDataSet::nClientDataSetBeforePost(TnClientDataSet&)
{
    if (!m_recurso.PodeAlterarChave && nClientDataSet->State() == TnDataSetState::Edit) {
        for (const QString& c : ChavePrimaria().split(u';', Qt::SkipEmptyParts)) {
            TnField* f = nClientDataSet->FindField(c);
            if (f && !f->OldValue().isNull() && f->Value() != f->Converter(f->OldValue()))
                throw EnField(f->FieldName(), QStringLiteral("O campo '%1' faz parte da chave e não pode ser alterado.").arg(f->Caption()));
        }
    }
    if (nClientDataSet->State() == TnDataSetState::Insert) proporAutoIncremento(true);
    ConfigurarAutoValor(nullptr);
    ValidarDado();
}

void TnDMClientDataSet::nClientDataSetAfterPost(TnClientDataSet&) {}
void TnDMClientDataSet::nClientDataSetBeforeDelete(TnClientDataSet&) {}
void TnDMClientDataSet::nClientDataSetAfterDelete(TnClientDataSet&) {}
void TnDMClientDataSet::nClientDataSetAfterScroll(TnClientDataSet&)
{
    if (m_form) ConfigurarCampo(nullptr);
}
void TnDMClientDataSet::nClientDataSetBeforeApplyUpdates(TnClientDataSet&) {}
void TnDMClientDataSet::nClientDataSetAfterApplyUpdates(TnClientDataSet&) {}
void TnDMClientDataSet::nClientDataSetFieldChange(TnClientDataSet&, TnField& f) { ConfigurarCampo(&f); }
void TnDMClientDataSet::nDataSetProviderBeforeUpdateRecord(TnDataSetProvider&, TnDeltaRecord&, TnUpdateKind, bool&) {}
void TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(TnDataSetProvider&, TnDeltaRecord&, TnUpdateKind) {}

void TnDMClientDataSet::Abrir()
{
    if (!nClientDataSet->Active()) {
        nClientDataSet->Open();
        m_desatualizado = false;
    }
}

void TnDMClientDataSet::Fechar()
{
    nClientDataSet->Close();
    m_desatualizado = false;
}

QList<TnDMClientDataSet*> TnDMClientDataSet::UnidadeGravacao() const
{
    QList<TnDMClientDataSet*> r{const_cast<TnDMClientDataSet*>(this)};
    for (qsizetype i = 0; i < r.size(); ++i) {
        const TnClientDataSet* mestre = r[i]->nClientDataSet;
        for (TnDMClientDataSet* dm : cadastrosVivos())
            if (dm->nClientDataSet && mestre && dm->nClientDataSet->MasterSource() == mestre && !r.contains(dm))
                r << dm;
    }
    return r;
}

QList<TnDMClientDataSet*> TnDMClientDataSet::gravar()
{
    QList<TnDMClientDataSet*> abertos;
    for (TnDMClientDataSet* dm : UnidadeGravacao())
        if (dm->nClientDataSet->Active()) abertos << dm;
    for (TnDMClientDataSet* dm : abertos) {
        if (!dm->m_desatualizado) continue;
        if (dm->HouveAlteracoes()) throw EnRegistroAlterado(mensagemDesatualizado(dm));
        dm->releer(); // nothing of its own pending: it takes the data as it is now
    }
    for (TnDMClientDataSet* dm : abertos) dm->nClientDataSet->CheckBrowseMode();
    QList<TnDMClientDataSet*> alterados;
    std::vector<std::shared_ptr<const TnClientDataSet::TnPendentes>> copias;
    for (TnDMClientDataSet* dm : abertos) {
        if (dm->nClientDataSet->ChangeCount() == 0) continue;
        alterados << dm;
        copias.push_back(dm->nClientDataSet->CopiarPendentes());
    }
    if (alterados.isEmpty()) return {};

    auto& con = nDMConexao();
    const int prof = con.TransactionDepth();
    qsizetype aplicados = 0;
    try {
        con.StartTransaction();
        // Every saver of a master's rows takes the locks of the masters whose
        // detail rows it writes before it writes any row of the unit (the
        // master's own row included): a save of the master and its details
        // and a save of the details alone wait for one another instead of
        // each holding what the other needs.
        std::vector<qint64> travas;
        for (TnDMClientDataSet* dm : alterados) {
            const std::vector<qint64> t = TnClientDataSet::TnPendentes::TravasPendentes(*dm->nClientDataSet);
            travas.insert(travas.end(), t.begin(), t.end());
        }
        TnClientDataSet::TnPendentes::Travar(std::move(travas));
        for (TnDMClientDataSet* dm : alterados) {
            // A reconcile handler took the error of the failed row.
            if (dm->nClientDataSet->ApplyUpdates(0) > 0) throw EAbort();
            ++aplicados;
        }
        con.Commit();
    } catch (...) {
        try {
            while (con.TransactionDepth() > prof) con.RollBack();
        } catch (...) {
        }
        // Nothing was written: the datasets applied before the failure hold
        // their changes as pending again.
        for (qsizetype i = 0; i < aplicados; ++i) alterados[i]->nClientDataSet->RestaurarPendentes(*copias[size_t(i)]);
        throw;
    }
    return alterados;
}

void TnDMClientDataSet::Gravar()
{
    QList<TnDMClientDataSet*> gravados;
    try {
        gravados = gravar();
    } catch (const EnRegistroAlterado&) {
        // What another save changed is read again when these edits are
        // dropped (Cancelar), and no later save sends them over it.
        for (TnDMClientDataSet* dm : UnidadeGravacao())
            if (dm->nClientDataSet->Active() && dm->HouveAlteracoes()) dm->m_desatualizado = true;
        throw;
    }
    // The stamp the save wrote is now the one stored: the forms showing who
    // saved the record (they showed the stored one while the change was
    // pending) are told of it as of a field changed.
    for (TnDMClientDataSet* dm : gravados)
        if (dm->m_form && !dm->m_importacao && dm->nClientDataSet->Active() && !dm->nClientDataSet->IsEmpty())
            if (TnField* f = dm->nClientDataSet->FindField(QStringLiteral("DATAHORALCTO"))) dm->ConfigurarCampo(f);
}

void TnDMClientDataSet::Cancelar()
{
    if (nClientDataSet->State() == TnDataSetState::Edit || nClientDataSet->State() == TnDataSetState::Insert)
        nClientDataSet->Cancel();
    nClientDataSet->CancelUpdates();
    if (m_desatualizado) releer();
}

void TnDMClientDataSet::Excluir()
{
    if (m_desatualizado && HouveAlteracoes()) throw EnRegistroAlterado(mensagemDesatualizado(this));
    TnClientDataSet& ds = *nClientDataSet;
    // A deletion refused as it is saved (a referenced record, a row another
    // desktop changed) leaves the record as it was: current, and nothing
    // pending that a later save would try again. Only when nothing else was
    // pending, so that no other change is dropped with it.
    const bool soEsta = ds.State() == TnDataSetState::Browse && ds.ChangeCount() == 0;
    const QStringList chave = ChavePrimaria().split(u';', Qt::SkipEmptyParts);
    QStringList campos;
    QVariantList valores;
    for (const QString& c : chave)
        if (const TnField* f = ds.FindField(c.trimmed())) {
            campos << f->FieldName();
            valores << f->Value();
        }
    ds.Delete();
    try {
        Gravar();
    } catch (...) {
        if (soEsta && ds.ChangeCount() > 0) {
            ds.CancelUpdates();
            if (!campos.isEmpty()) ds.Locate(campos.join(u';'), valores);
        }
        throw;
    }
}

void TnDMClientDataSet::EdEnabledField(const QString& campo, bool enabled)
{
    TnField* f = Campo(campo);
    f->ReadOnly = !enabled;
    f->Definicao.Enabled = enabled;
    if (m_form) m_form->AtualizarEstadosCampos();
}

void TnDMClientDataSet::EdRequiredField(const QString& campo, bool required)
{
    Campo(campo)->Required = required;
    if (m_form) m_form->AtualizarEstadosCampos();
}

void TnDMClientDataSet::EdVisibleField(const QString& campo, bool visible)
{
    Campo(campo)->Visible = visible;
    if (m_form) m_form->AtualizarEstadosCampos();
}

void TnDMClientDataSet::ChecarConfigurarCampo(const QString& campo) { ConfigurarCampo(Campo(campo)); }

bool TnDMClientDataSet::GetFormInsercao() const
{
    return m_form && nClientDataSet && nClientDataSet->State() == TnDataSetState::Insert;
}

QString TnDMClientDataSet::FormatarNomeDataCadastro(const QString& campoUsuario, const QString& campoDataHora) const
{
    TnField* u = nClientDataSet->FindField(campoUsuario);
    TnField* d = nClientDataSet->FindField(campoDataHora);
    if (!u || !d) return QString();
    // What is stored: a record not saved yet has no stamp, and one with
    // changes still to be saved shows the stamp it is stored with (the save
    // writes the new one, and a refused save none).
    const TnUpdateStatus status = nClientDataSet->UpdateStatus();
    if (status == TnUpdateStatus::Inserted) return QString();
    int usuario = 0;
    QDateTime quando;
    if (status == TnUpdateStatus::Unmodified && nClientDataSet->State() != TnDataSetState::Edit) {
        if (u->IsNull() || d->IsNull()) return QString();
        usuario = u->AsInteger();
        quando = d->AsDateTime();
    } else {
        const QVariant gravadoPor = u->Converter(u->OldValue()), gravadoEm = d->Converter(d->OldValue());
        if (gravadoPor.isNull() || gravadoEm.isNull()) return QString();
        usuario = gravadoPor.toInt();
        quando = gravadoEm.toDateTime();
    }
    return QStringLiteral("Gravado por %1 em %2").arg(NomeUsuario(usuario), quando.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
}

QString NomeUsuario(int codigo)
{
    const QVariant v = PegarValorCampo(campos::USUARIO::Tabela, campos::USUARIO::NOMEUSUARIO,
                                       TnCondicao(QStringLiteral("CODIGOUSUARIO = ?"), {codigo}));
    if (!v.isNull() && !v.toString().isEmpty()) return v.toString();
    if (codigo == nDMConexao().CodigoUsuario()) return nDMConexao().NomeUsuario();
    return QString::number(codigo);
}

TnPainelDocado& TnDMClientDataSet::Painel(const QString& nome)
{
    for (const auto& p : m_paineis)
        if (p->Def().Nome.compare(nome, Qt::CaseInsensitive) == 0) return *p;
    throw EnException(QStringLiteral("O cadastro %1 não declara o painel \"%2\".").arg(Name(), nome));
}

void TnDMClientDataSet::AtualizarPainel(const QString& nome)
{
    Painel(nome);
    if (m_form) m_form->AtualizarPainel(nome);
}
